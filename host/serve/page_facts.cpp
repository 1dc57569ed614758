#include "host/serve/page_facts.h"

#include "host/feed/feed.h"
#include "host/inspect/record_limits.h"
#include "host/serve/api_arguments.h"
#include "host/serve/push_session.h"
#include "host/workbench/event_log.h"
#include "host/workbench/panel_frame.h"
#include "host/workbench/variable_sweep.h"

namespace {

// What drives the panel (a push message's `source`), said small in a corner
// (`mark`) and, where a page says more, over the panel (`notice`); "offline"
// is the page's own, while it has no line to the server, and "expired" once
// the server closed it for a key since replaced.
struct SourceWords {
  const char* source;
  const char* mark;
  const char* notice;
};

const SourceWords kSourceWords[] = {
    {feed_state_text(FeedStatus::State::Live), "live", "live from the simulator"},
    {feed_state_text(FeedStatus::State::Lost), "feed lost", "feed lost: the last values are held"},
    {feed_state_text(FeedStatus::State::Waiting), "waiting for the simulator", "waiting for the simulator"},
    {kReplayingSource, "replaying a flight", nullptr},
    {kManualSource, "manual", nullptr},
    {"offline", "no connection to the host", nullptr},
    {"expired", "link expired: open the new link", nullptr},
};

}  // namespace

Json page_facts() {
  Json sources = Json::object();
  for (const SourceWords& words : kSourceWords) {
    Json said{{"mark", words.mark}};
    if (words.notice != nullptr) said["notice"] = words.notice;
    sources[words.source] = said;
  }
  Json round_services = Json::array();
  for (const char* service : kRoundServices) round_services.push_back(service);
  return {{"scale", {{"least", 1}, {"most", kMaxPanelScale}, {"step", kPageScaleStep}}},
          {"sources", sources},
          {"events_per_request", kEventsPerRequest},
          {"sweep_seconds", kPageSweepSeconds},
          {"link_expired_close", kLinkExpiredClose},
          {"round_services", round_services}};
}

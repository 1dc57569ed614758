#pragma once
// A live feed from X-Plane 12's web API (xplane_web_messages.h): the feed looks
// the ids of its mapping's datarefs and commands up by name over REST, opens
// one WebSocket, subscribes to each dataref, and takes every update X-Plane
// pushes (the values that changed) as a record: its values over the ones
// before, converted to the variables' raw units, the newest applied at the
// start of a round as every feed's is.
//
// Ids hold for one X-Plane session: after any break of the connection the feed
// connects again and looks them up again. A lookup refused, a dataref X-Plane
// does not know, or a subscription that fails is reported in the status with
// its name, and the rest of the feed goes on; a try to connect that failed is
// reported too, until the next try has connected or failed. The connection is
// kept alive by pings: the feed is live while X-Plane answers within the
// timeout, whether or not values change, and lost when it does not. Every read
// is bounded (a message, a lookup's answer, the values in a message) and every
// connect and exchange times out.
//
// A key event runs the command its mapping names, or writes the dataref with
// the event's value converted back, once connected.
#include <memory>

#include "host/feed/feed.h"
#include "host/feed/xplane_address.h"
#include "host/feed/xplane_mapping.h"

class XPlaneWebFeed final : public Feed {
 public:
  // Starts connecting at once, on its own thread; throws nothing: an X-Plane it
  // cannot reach is in the status (problems), and the feed tries again.
  XPlaneWebFeed(XPlaneMapping mapping, XPlaneAddress address, double timeout = kDefaultFeedTimeout,
                Listener listener = nullptr);
  ~XPlaneWebFeed() override;
  XPlaneWebFeed(const XPlaneWebFeed&) = delete;
  XPlaneWebFeed& operator=(const XPlaneWebFeed&) = delete;

  const XPlaneMapping& mapping() const { return mapping_; }

  const FeedDescription& description() const override { return description_; }
  const std::vector<FeedField>& fields() const override;
  bool apply(Simulation& simulation) override;
  // Runs the key event's command or writes its dataref; false when it could not go.
  bool send(KeyEvent event);
  void take_key_events(Simulation& simulation) override;
  FeedStatus status() const override;
  bool wait_for_record(double seconds) const override;

 private:
  struct Session;

  XPlaneMapping mapping_;
  FeedDescription description_;
  std::unique_ptr<Session> session_;
};

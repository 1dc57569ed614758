#pragma once
// A live feed from X-Plane over its UDP interface (xplane_packets.h): the feed
// subscribes to each dataref its mapping reads (xplane_mapping.h), at
// kXPlaneUdpFrequency, from a socket of its own; X-Plane answers to that
// socket with {index, value} pairs. Each reply is a record: its values over the
// ones before, converted to the variables' raw units, the newest applied at the
// start of a round as every feed's is.
//
// It subscribes on start, again to each dataref X-Plane has left unanswered
// for the timeout (X-Plane restarted, or started after the host, or a
// subscription was lost on the way), and stops its subscriptions (frequency 0)
// when it ends. It listens to X-Plane's address only: a datagram
// from any other is dropped as "another sender", and so is a reply that is not
// whole pairs, names an index it did not ask for or holds a value that is not
// finite, each counted by its reason, never fatal.
//
// A key event runs the command its mapping names, or writes the dataref with
// the event's value converted back, once X-Plane has answered.
#include <memory>
#include <mutex>

#include "host/feed/feed.h"
#include "host/feed/xplane_address.h"
#include "host/feed/xplane_mapping.h"
#include "host/feed/send_tally.h"

inline constexpr int kXPlaneUdpFrequency = 30;  // replies a second asked of X-Plane

class XPlaneUdpFeed final : public Feed {
 public:
  // Opens the socket on the address this machine reaches X-Plane's by, sends
  // the subscriptions and starts the reader; throws FeedError when X-Plane's
  // host cannot be found or no socket can be opened.
  XPlaneUdpFeed(XPlaneMapping mapping, XPlaneAddress address, double timeout = kDefaultFeedTimeout,
                Listener listener = nullptr);
  ~XPlaneUdpFeed() override;
  XPlaneUdpFeed(const XPlaneUdpFeed&) = delete;
  XPlaneUdpFeed& operator=(const XPlaneUdpFeed&) = delete;

  const XPlaneMapping& mapping() const { return mapping_; }
  int port() const { return description_.port; }  // the port X-Plane's replies come to

  const FeedDescription& description() const override { return description_; }
  const std::vector<FeedField>& fields() const override;
  bool apply(Simulation& simulation) override;
  // Runs the key event's command or writes its dataref; false when it could not go.
  bool send(KeyEvent event);
  void take_key_events(Simulation& simulation) override;
  FeedStatus status() const override;
  bool wait_for_record(double seconds) const override;

 private:
  struct Reader;

  XPlaneMapping mapping_;
  FeedDescription description_;
  std::unique_ptr<Reader> reader_;

  mutable std::mutex send_mutex_;
  SendTally tally_;
};

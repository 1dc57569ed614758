/*
 * Keeps a UDP conversation with X-Plane going on one background thread and hands its values to a
 * FeedIntake, from which the callers' threads apply them. The constructor opens the sockets, sends
 * the first subscriptions and queues the first receive and timer wait before it starts the thread.
 * From then on receive_next and watch each start themselves again, and the destructor posts the
 * shutdown to that same thread. Key events go out from the caller's thread through a second
 * socket, under send_mutex_.
 */
#include "host/feed/xplane_udp_feed.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

#include <array>
#include <cmath>
#include <thread>

#include "host/feed/feed_intake.h"
#include "host/feed/feed_record.h"
#include "host/feed/simulator_pin.h"
#include "host/feed/xplane_packets.h"

namespace asio = boost::asio;
using asio::ip::udp;

namespace {

// The position in this list is the number given to FeedIntake::drop, so the order must match
// reason_of and kAnotherSenderReason.
std::vector<const char*> drop_reasons() {
  std::vector<const char*> reasons;
  for (const RrefProblem problem : kRrefProblems) reasons.push_back(rref_problem_text(problem));
  reasons.push_back(kAnotherSender);
  return reasons;
}
// None is 0 and has no entry in the list, so NotAReply (1) becomes 0 and TooLong (5) becomes 4;
// None must not be passed.
std::size_t reason_of(RrefProblem problem) { return std::size_t(problem) - 1; }
constexpr std::size_t kAnotherSenderReason = std::size(kRrefProblems);

// The local address this machine sends to `to` from: where X-Plane's replies can reach.
asio::ip::address local_address_towards(asio::io_context& io, const udp::endpoint& to) {
  udp::socket probe(io);
  boost::system::error_code error;
  probe.open(to.protocol(), error);
  // Connecting a UDP socket sends nothing: it makes the system pick a route, and with it the local
  // address read below.
  if (!error) probe.connect(to, error);
  if (error)
    throw FeedError("feed: no route to X-Plane at " + to.address().to_string() + " (" + error.message() + ")");
  return probe.local_endpoint().address();
}

}  // namespace

struct XPlaneUdpFeed::Reader {
  Reader(const XPlaneMapping& read, double silence, Listener listener, udp::endpoint to)
      : mapping(read),
        datarefs(read.datarefs()),
        readers(read.readers()),
        timeout(silence),
        intake(read.fields(), drop_reasons(), std::move(listener)),
        xplane(to),
        pin(to.address()) {
    subscribed.resize(datarefs.size());
    answered.resize(datarefs.size());
  }

  void subscribe(std::size_t index, int frequency) {
    boost::system::error_code ignored;
    // A failed send is passed over; the time is noted all the same, so watch waits a full timeout
    // before it tries this index again.
    socket.send_to(asio::buffer(xplane_subscribe_packet(frequency, std::int32_t(index), datarefs[index].path())),
                   xplane, 0, ignored);
    subscribed[index] = Clock::now();
  }
  void subscribe_all(int frequency) {
    for (std::size_t index = 0; index < datarefs.size(); ++index) subscribe(index, frequency);
  }

  // Subscribes again to each dataref X-Plane has not answered for the timeout
  // since it was last subscribed to: X-Plane restarted, or a subscription was lost on the way.
  void watch() {
    // Four looks per timeout: with 2 seconds it wakes each 0.5, so a silent dataref is asked for
    // again about 2 to 2.5 seconds after its last sign.
    timer.expires_after(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeout / 4)));
    timer.async_wait([this](const boost::system::error_code& error) {
      // A cancelled wait brings an error, but one that had already expired when the destructor's
      // work ran does not; the closed socket tells that case.
      if (error || !socket.is_open()) return;
      const Clock::time_point now = Clock::now();
      const auto silent_since = [&](Clock::time_point since) {
        return std::chrono::duration<double>(now - since).count() >= timeout;
      };
      // Both times must be old: that of the last subscription keeps a dataref that stays silent
      // from being asked for at each wake.
      for (std::size_t index = 0; index < datarefs.size(); ++index)
        if (silent_since(answered[index]) && silent_since(subscribed[index])) subscribe(index, kXPlaneUdpFrequency);
      watch();
    });
  }

  void receive_next() {
    socket.async_receive_from(asio::buffer(buffer), sender, [this](const boost::system::error_code& error, std::size_t size) {
      // Other errors end this receive alone, and the next is started. One receive at a time is
      // outstanding, so `buffer` and `sender` stay untouched while take reads them.
      if (error == asio::error::operation_aborted || !socket.is_open()) return;
      if (!error) take(std::string_view(buffer.data(), size), sender);
      receive_next();
    });
  }

  void take(std::string_view datagram, const udp::endpoint& from) {
    if (!pin.admits(from, false)) {
      intake.drop(kAnotherSenderReason);
      return;
    }
    const RrefProblem problem = read_rref_reply(datagram, datarefs.size(), pairs);
    if (problem != RrefProblem::None) {
      intake.drop(reason_of(problem));
      return;
    }
    const Clock::time_point now = Clock::now();
    // Values gather here first, so a reply with one value past the finite is dropped whole, not
    // applied in part.
    values.clear();
    for (const RrefPair& pair : pairs) {
      answered[std::size_t(pair.index)] = now;
      for (const std::size_t field : readers[std::size_t(pair.index)]) {
        // A finite value may pass the finite once converted by a mapping's factor.
        const double raw = mapping.variables[field].raw(pair.value);
        if (!std::isfinite(raw)) {
          intake.drop(reason_of(RrefProblem::NotFinite));
          return;
        }
        values.push_back({field, raw});
      }
    }
    intake.take(values, now);
  }

  // Refers to the feed's mapping_, which is declared before reader_ and so outlives it.
  const XPlaneMapping& mapping;
  const std::vector<Dataref> datarefs;  // by subscription index
  const std::vector<std::vector<std::size_t>> readers;  // by subscription index: the fields it feeds
  double timeout;
  FeedIntake intake;
  udp::endpoint xplane;
  SimulatorPin pin;
  // Declared before the sockets and the timer, which must be destroyed before it.
  asio::io_context io;
  udp::socket socket{io};
  udp::socket sender_socket{io};  // the panel's threads' key events; `socket` is the reader's alone
  asio::steady_timer timer{io};
  udp::endpoint sender;
  // One byte above the limit, so that a longer datagram shows a size past kFeedMaxDatagram and is
  // dropped as TooLong rather than read cut short.
  std::array<char, kFeedMaxDatagram + 1> buffer{};
  std::vector<RrefPair> pairs;
  std::vector<FieldValue> values;
  std::vector<Clock::time_point> subscribed;  // by subscription index: when last sent
  std::vector<Clock::time_point> answered;    // by subscription index: when X-Plane last sent its value
  std::thread thread;
};

XPlaneUdpFeed::XPlaneUdpFeed(XPlaneMapping mapping, XPlaneAddress address, double timeout, Listener listener)
    : mapping_(std::move(mapping)) {
  // Found once; a name with several addresses is met at its IPv4 one.
  const udp::endpoint xplane(resolve_simulator(address.host, "X-Plane's"), static_cast<unsigned short>(address.port));
  reader_ = std::make_unique<Reader>(mapping_, timeout, std::move(listener), xplane);
  // Port 0 lets the system choose a free one, read back below from the bound socket.
  const udp::endpoint local(local_address_towards(reader_->io, xplane), 0);
  boost::system::error_code error;
  reader_->socket.open(local.protocol(), error);
  if (!error) reader_->socket.bind(local, error);
  if (!error) reader_->sender_socket.open(local.protocol(), error);
  if (error) throw FeedError("feed: cannot open a socket towards X-Plane (" + error.message() + ")");
  const udp::endpoint bound = reader_->socket.local_endpoint();
  const std::string at = address.text();
  description_ = {
      "X-Plane",
      at,
      mapping_.source,
      timeout,
      bound.port(),
      "subscribing to X-Plane at " + at + " over UDP, its replies to " + bound.address().to_string() + ":" +
          std::to_string(bound.port()) + " (mapping " + mapping_.source + ")",
      "no answer from X-Plane at " + at +
          ": X-Plane 12 takes no UDP until its network settings allow it: in X-Plane, open Settings > Network "
          "and switch incoming connections on (UDP port " + std::to_string(address.port) + ")"};
  reader_->subscribe_all(kXPlaneUdpFrequency);
  reader_->receive_next();
  reader_->watch();
  // Started last: the calls above use the socket from this thread without a race, and leave io
  // waiting work, without which run() would return at once.
  reader_->thread = std::thread([this] { reader_->io.run(); });
}

XPlaneUdpFeed::~XPlaneUdpFeed() {
  // The subscriptions stop before the socket closes; the reader ends once nothing is left to do.
  asio::post(reader_->io, [this] {
    // Runs on the reader's thread, so no receive or timer handler is at work meanwhile.
    reader_->subscribe_all(0);
    boost::system::error_code ignored;
    reader_->timer.cancel();
    reader_->socket.close(ignored);
  });
  if (reader_->thread.joinable()) reader_->thread.join();
}

const std::vector<FeedField>& XPlaneUdpFeed::fields() const { return reader_->intake.fields(); }

bool XPlaneUdpFeed::apply(Simulation& simulation) { return reader_->intake.apply(simulation); }

bool XPlaneUdpFeed::send(KeyEvent event) {
  const XPlaneKeyEvent* action = mapping_.key_event(event.id);
  const bool heard = reader_->intake.last_record().has_value();
  // The calling threads share sender_socket and tally_; this lock puts their sends in turn.
  const std::lock_guard lock(send_mutex_);
  // An unknown event returns false without a tally entry, unlike the refusals below, which each
  // record a reason.
  if (find_catalogue_key_event(event.id) == nullptr) return false;  // no event of the host's
  if (action == nullptr) return tally_.refuse("the mapping file gives X-Plane nothing to do for it");
  if (!heard) return tally_.refuse("X-Plane has not answered yet, so nothing is sent to it");
  const std::string packet =
      action->write ? xplane_write_packet(float(mapping_.variables[action->converted_by].dataref_value(event.value)),
                                          action->write->path())
                    : xplane_command_packet(action->command);
  boost::system::error_code error;
  reader_->sender_socket.send_to(asio::buffer(packet), reader_->xplane, 0, error);
  if (error) return tally_.refuse("the system would not send it");
  return tally_.count_sent();
}

void XPlaneUdpFeed::take_key_events(Simulation& simulation) {
  simulation.route_key_events([this](const KeyEvent& event) { send(event); });
}

FeedStatus XPlaneUdpFeed::status() const {
  FeedStatus status;
  reader_->intake.fill(status, description_.timeout);
  const std::lock_guard lock(send_mutex_);
  tally_.fill(status);
  return status;
}

bool XPlaneUdpFeed::wait_for_record(double seconds) const { return reader_->intake.wait(seconds); }

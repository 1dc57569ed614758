/*
 * Runs a two-way UDP link: one thread receives datagrams and stores the newest record, while
 * callers copy it into a simulation and send input lines back. Received state sits behind the
 * reader's mutex, sending state behind send_mutex_; send and status take them one after the other,
 * not nested, so there is no lock order to keep. Opening has a fixed order: bind, learn the real
 * port, derive the input port, queue the first receive, start the thread. Input lines go to the
 * address of the last record taken, so nothing is sent until one has arrived.
 */
#include "host/feed/simulator_feed.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/asio/post.hpp>

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <string_view>
#include <thread>

namespace asio = boost::asio;
using asio::ip::udp;

namespace {

constexpr int kLastPort = 65535;

// from_chars stops at the first character that does not belong to a number, so the end check
// refuses "5500x"; it does read "-1", which the range check refuses. A number too large for int
// comes back as an error, not as a wrapped port.
int port_of(std::string_view text, const std::string& whole, int lowest) {
  int port = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || port < lowest || port > kLastPort)
    throw FeedError("feed '" + whole + "': '" + std::string(text) + "' is no port (" + std::to_string(lowest) +
                    " to " + std::to_string(kLastPort) + ")");
  return port;
}

// The simulator's input port: the one named, else the listening port + 1, which
// the last port has none of.
int input_port_for(int port, int input_port, const std::string& whole) {
  if (input_port != 0) return input_port;
  // 5500 gives 5501; 65535 falls through to the error.
  if (port < kLastPort) return port + 1;
  throw FeedError("feed '" + whole + "': listening on port " + std::to_string(port) +
                  ", the input port would be " + std::to_string(port + 1) +
                  ", past the last port; name one: flightgear:PORT:INPUT_PORT");
}

}  // namespace

FeedAddress parse_feed_address(const std::string& text) {
  constexpr std::string_view kind = "flightgear:";
  if (!std::string_view(text).starts_with(kind))
    throw FeedError("feed '" + text + "': expected flightgear:PORT or flightgear:PORT:INPUT_PORT");
  const std::string_view ports = std::string_view(text).substr(kind.size());
  // Only the first colon splits: "flightgear:5500:5501:7" leaves "5501:7" as the second part,
  // which port_of refuses. Without a colon, substr(0, npos) is the whole text.
  const std::size_t colon = ports.find(':');
  FeedAddress address;
  address.port = port_of(ports.substr(0, colon), text, 0);
  // The lowest is 1 here because 0 in input_port already means "port + 1".
  if (colon != std::string_view::npos) address.input_port = port_of(ports.substr(colon + 1), text, 1);
  // Called only for its throw; the port itself is worked out again when the feed opens.
  if (address.port != 0) input_port_for(address.port, address.input_port, text);  // port 0: known once bound
  return address;
}

const char* feed_state_text(FeedStatus::State state) {
  switch (state) {
    case FeedStatus::State::Waiting: return "waiting";
    case FeedStatus::State::Live: return "live";
    case FeedStatus::State::Lost: return "lost";
  }
  return "?";
}

// The socket and the thread that reads it, and what it has taken, under one mutex.
struct SimulatorFeed::Reader {
  Reader(const FeedProtocolSide& side, Listener taker) : output(side), listener(std::move(taker)) {}

  // Each handler queues the next receive, so run() keeps having work. Returning early, on an abort
  // or a closed socket, queues nothing and lets the thread end.
  void receive_next() {
    socket.async_receive_from(asio::buffer(buffer), sender, [this](const boost::system::error_code& error, std::size_t size) {
      if (error == asio::error::operation_aborted || !socket.is_open()) return;
      if (!error) take(std::string_view(buffer.data(), size), sender);
      // Drain what waits, so a flood leaves only its newest record.
      boost::system::error_code drain_error;
      while (socket.is_open() && socket.available(drain_error) > 0 && !drain_error) {
        udp::endpoint from;
        // The buffer can be reused at once: take has parsed the datagram and copied what it keeps
        // before it returns.
        const std::size_t n = socket.receive_from(asio::buffer(buffer), from, 0, drain_error);
        if (drain_error) break;
        take(std::string_view(buffer.data(), n), from);
      }
      receive_next();
    });
  }

  // All records of one datagram share one arrival time. A bad line only raises its count and
  // leaves last_arrival alone, so a stream of bad lines does not keep the feed live.
  void take(std::string_view datagram, const udp::endpoint& from) {
    const Clock::time_point now = Clock::now();
    for_each_feed_record(output, datagram, [&](RecordProblem problem, const FeedRecord& record) {
      {
        const std::lock_guard lock(mutex);
        if (problem != RecordProblem::None) {
          ++dropped_by[std::size_t(problem)];
          return;
        }
        newest = record;
        ++records;
        last_arrival = now;
        simulator = from.address();
      }
      // Done outside the lock, so a woken waiter can get the mutex and a listener may call
      // status() without locking it twice.
      arrived.notify_all();
      if (listener) listener(record, now);
    });
  }

  // Refers into the feed's protocol_, which is declared before reader_ and so outlives it.
  const FeedProtocolSide& output;
  Listener listener;
  // Declared before the sockets, which are built on it and must be destroyed first.
  asio::io_context io;
  udp::socket socket{io};
  // Used by send on the caller's thread, which leaves the receiving socket to the reader thread.
  udp::socket sender_socket{io};
  // Filled in by the pending receive, so it has to live as long as that does.
  udp::endpoint sender;
  // One byte more than a datagram may hold, so a longer one shows as too long.
  std::array<char, kFeedMaxDatagram + 1> buffer{};
  std::thread thread;

  // Guards the record, counts, arrival time and address below.
  mutable std::mutex mutex;
  mutable std::condition_variable arrived;
  FeedRecord newest;
  std::uint64_t records = 0;          // taken so far
  std::uint64_t applied_records = 0;  // the count of records when the last was applied
  std::uint64_t applied = 0;          // records handed to a simulation
  // Indexed by the value of RecordProblem; slot 0, None, stays 0.
  std::array<std::uint64_t, 4> dropped_by{};
  std::optional<Clock::time_point> last_arrival;
  // The address alone: input lines go to the input port, not to the port the records come from.
  std::optional<asio::ip::address> simulator;
};

SimulatorFeed::SimulatorFeed(FeedProtocol protocol, FeedAddress address, double timeout, Listener listener)
    : protocol_(std::move(protocol)), timeout_(timeout) {
  // Takes protocol_.output and not the parameter's, which has been moved from, because the reader
  // keeps a reference to it.
  reader_ = std::make_unique<Reader>(protocol_.output, std::move(listener));
  boost::system::error_code error;
  const asio::ip::address bind = asio::ip::make_address(address.bind, error);
  if (error) throw FeedError("feed: '" + address.bind + "' is no address to listen on");
  const udp::endpoint at(bind, static_cast<unsigned short>(address.port));
  reader_->socket.open(at.protocol(), error);
  if (!error) reader_->socket.bind(at, error);
  if (error)
    throw FeedError("feed: cannot listen on " + address.bind + ":" + std::to_string(address.port) + " (" +
                    error.message() + ")");
  reader_->sender_socket.open(at.protocol(), error);
  if (error) throw FeedError("feed: cannot open a socket to answer on (" + error.message() + ")");
  // Asked of the socket, since with port 0 the system chose it; only now can the input port be
  // derived.
  port_ = reader_->socket.local_endpoint().port();
  input_port_ = input_port_for(port_, address.input_port, "flightgear:" + std::to_string(address.port));
  last_sent_.assign(protocol_.input.fields.size(), std::nullopt);
  // Queued before the thread starts, because run() returns at once when it has no work.
  reader_->receive_next();
  reader_->thread = std::thread([this] { reader_->io.run(); });
}

SimulatorFeed::~SimulatorFeed() {
  asio::post(reader_->io, [this] {
    boost::system::error_code ignored;
    reader_->socket.close(ignored);
  });
  reader_->io.stop();
  // The handler in progress still uses the reader's buffer and mutex, so the thread must end
  // before reader_ is freed.
  if (reader_->thread.joinable()) reader_->thread.join();
}

bool SimulatorFeed::apply(Simulation& simulation) {
  const std::lock_guard lock(reader_->mutex);
  if (reader_->records == reader_->applied_records) return false;
  // The lock covers the whole loop, so the reader thread cannot replace newest between two fields.
  // Indexing relies on a parsed record having one value per output field.
  for (std::size_t i = 0; i < protocol_.output.fields.size(); ++i)
    simulation.set(protocol_.output.fields[i].variable, reader_->newest.values[i]);
  // Takes over the count instead of adding one: after three records since the last call, this
  // jumps by 3 while applied rises by 1.
  reader_->applied_records = reader_->records;
  ++reader_->applied;
  return true;
}

bool SimulatorFeed::send(KeyEvent event, const Simulation& simulation) {
  std::optional<asio::ip::address> simulator;
  {
    const std::lock_guard lock(reader_->mutex);
    simulator = reader_->simulator;
  }
  const std::lock_guard lock(send_mutex_);
  const Clock::time_point now = Clock::now();
  // With a timeout of 1 s, a value sent 0.4 s ago is pending and one sent exactly 1 s ago is not.
  const auto pending = [&](std::size_t field) {
    return last_sent_[field] && std::chrono::duration<double>(now - last_sent_[field]->at).count() < timeout_;
  };
  // The values the event steps from: the simulator's, with what is still pending over them.
  Simulation base;
  // Works on a copy, so the caller's simulation is not changed here. If the feed says 100 and an
  // event adds 1, the first sends 101; a second within the timeout starts from the pending 101 and
  // sends 102.
  for (const auto& [id, value] : simulation.variables()) base.set(id, value);
  for (std::size_t i = 0; i < protocol_.input.fields.size(); ++i)
    if (pending(i)) base.set(protocol_.input.fields[i].variable, last_sent_[i]->value);
  const std::vector<VariableChange> changes = base.changes_of(event);
  // An event that changes nothing is not counted as unsent.
  if (changes.empty()) return false;
  if (protocol_.input.fields.empty() || !simulator) {
    ++unsent_;
    last_unsent_ = protocol_.input.fields.empty() ? "the protocol file has no input side to send it by"
                                                  : "no simulator has been heard yet, so there is nowhere to send it";
    return false;
  }
  std::vector<double> values;
  for (std::size_t i = 0; i < protocol_.input.fields.size(); ++i) {
    const std::uint32_t variable = protocol_.input.fields[i].variable;
    // base already has pending values laid over the fed ones; a change to the same variable
    // replaces this below.
    values.push_back(base.get(variable));
    for (const VariableChange& change : changes)
      if (change.id == variable) {
        values.back() = change.value;
        // Only changed fields get a new time; other pending fields run out from their own sending.
        last_sent_[i] = Sent{change.value, now};
      }
  }
  const std::string line = feed_input_line(protocol_.input, values);
  boost::system::error_code error;
  reader_->sender_socket.send_to(asio::buffer(line), udp::endpoint(*simulator, static_cast<unsigned short>(input_port_)),
                                 0, error);
  if (error) {
    ++unsent_;
    last_unsent_ = "the system would not send it";
    return false;
  }
  ++sent_;
  return true;
}

void SimulatorFeed::take_key_events(Simulation& simulation) {
  // The route holds references to both the feed and the simulation, so both must outlast it. The
  // result of send is dropped here; a failure shows in status().
  simulation.route_key_events([this, &simulation](const KeyEvent& event) { send(event, simulation); });
}

FeedStatus SimulatorFeed::status() const {
  FeedStatus status;
  {
    const std::lock_guard lock(reader_->mutex);
    status.records = reader_->records;
    status.applied = reader_->applied;
    status.last_applied = reader_->applied_records;
    status.dropped_by = reader_->dropped_by;
    for (const std::uint64_t count : status.dropped_by) status.dropped += count;
    // Until the first record the state stays Waiting and since_record 0, however long that takes.
    if (reader_->last_arrival) {
      status.since_record = std::chrono::duration<double>(Clock::now() - *reader_->last_arrival).count();
      status.state = status.since_record > timeout_ ? FeedStatus::State::Lost : FeedStatus::State::Live;
    }
  }
  // The reader's lock is already released, so the two halves of the status may be from slightly
  // different moments.
  const std::lock_guard lock(send_mutex_);
  status.sent = sent_;
  status.unsent = unsent_;
  status.last_unsent = last_unsent_;
  return status;
}

bool SimulatorFeed::wait_for_record(double seconds) const {
  std::unique_lock lock(reader_->mutex);
  // The cap, about eleven and a half days, keeps a huge wait from overflowing the clock's
  // arithmetic.
  const double bounded = std::clamp(seconds, 0.0, 1e6);
  // records never goes back, so once any record has come this returns true at once, even if the
  // feed is lost since.
  return reader_->arrived.wait_for(lock, std::chrono::duration<double>(bounded),
                                   [this] { return reader_->records > 0; });
}

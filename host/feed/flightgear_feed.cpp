/*
 * Takes records over UDP on a thread of its own and answers key events with lines of input fields.
 * Each datagram passes the pin, is split into records and lands in the intake, which apply(),
 * status() and wait_for_record() read from other threads. send() goes the other way on the
 * caller's thread and a second socket: it works out the values after the event and addresses the
 * pinned simulator at input_port_. pin_mutex guards the pin, send_mutex_ the sent values and the
 * tally. The constructor binds the socket before it starts the thread, and the destructor joins
 * it.
 */
#include "host/feed/flightgear_feed.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/asio/post.hpp>

#include <array>
#include <charconv>
#include <string_view>
#include <thread>

#include "host/feed/feed_intake.h"
#include "host/feed/simulator_pin.h"

namespace asio = boost::asio;
using asio::ip::udp;

namespace {

constexpr int kLastPort = 65535;
constexpr std::string_view kForms = "flightgear:PORT, flightgear:PORT:INPUT_PORT, either with @HOST after it";

// The whole text must be a number: for "5500x" from_chars stops at the x, short of the end, and
// the port is refused. `lowest` is 0 for the listening port, where 0 lets the system choose, and 1
// for the input port.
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
  // 0 means that none was named, which is why the parser refuses a written input port of 0.
  if (input_port != 0) return input_port;
  if (port < kLastPort) return port + 1;
  throw FeedError("feed '" + whole + "': listening on port " + std::to_string(port) +
                  ", the input port would be " + std::to_string(port + 1) +
                  ", past the last port; name one: flightgear:PORT:INPUT_PORT");
}

// Why a datagram was dropped: the record problems in their order, then another sender.
std::vector<const char*> drop_reasons() {
  std::vector<const char*> reasons;
  for (const RecordProblem problem : kRecordProblems) reasons.push_back(record_problem_text(problem));
  reasons.push_back(kAnotherSender);
  return reasons;
}
// None is 0 and has no place in the list, so FieldCount (1) becomes 0 and TooLong (3) becomes 2.
// This holds while kRecordProblems keeps the enum's order, and callers must not pass None.
std::size_t reason_of(RecordProblem problem) { return std::size_t(problem) - 1; }
// The place just after the record problems, 3 for the three of them, matching the push order in
// drop_reasons().
constexpr std::size_t kAnotherSenderReason = std::size(kRecordProblems);

}  // namespace

FlightGearAddress parse_flightgear_address(const std::string& text) {
  constexpr std::string_view kind = "flightgear:";
  if (!std::string_view(text).starts_with(kind))
    throw FeedError("feed '" + text + "': expected " + std::string(kForms));
  std::string_view rest = std::string_view(text).substr(kind.size());
  FlightGearAddress address;
  // The host is cut off before the ports are read, so a colon inside it, as in
  // flightgear:5500@::1, is not taken for the one between the ports.
  if (const std::size_t at = rest.find('@'); at != std::string_view::npos) {
    address.simulator = std::string(rest.substr(at + 1));
    rest = rest.substr(0, at);
    if (address.simulator.empty() || address.simulator.find_first_of("@/ \t") != std::string::npos)
      throw FeedError("feed '" + text + "': '" + address.simulator + "' is no simulator host (" +
                      std::string(kForms) + ")");
  }
  // Without a colon the position is npos, and substr(0, npos) below takes all that is left as the
  // port.
  const std::size_t colon = rest.find(':');
  address.port = port_of(rest.substr(0, colon), text, 0);
  if (colon != std::string_view::npos) address.input_port = port_of(rest.substr(colon + 1), text, 1);
  // Called for its exception alone, so that a listening port of 65535 without an input port is
  // refused before any socket is opened.
  if (address.port != 0) input_port_for(address.port, address.input_port, text);  // port 0: known once bound
  return address;
}

// The socket and the thread that reads it; what it has taken is in the intake.
struct FlightGearFeed::Reader {
  Reader(const FeedProtocol& protocol, double silence, Listener listener, SimulatorPin simulator_pin)
      : output(protocol.output),
        timeout(silence),
        intake(protocol.output.fields, drop_reasons(), std::move(listener)),
        pin(std::move(simulator_pin)) {}

  // Keeps one asynchronous receive outstanding: the handler starts the next as its last step, so
  // `buffer` and `sender` are never used by two receives at once. Returning without that step ends
  // the chain and leaves run() without work.
  void receive_next() {
    socket.async_receive_from(asio::buffer(buffer), sender, [this](const boost::system::error_code& error, std::size_t size) {
      if (error == asio::error::operation_aborted || !socket.is_open()) return;
      // A failed receive gives no datagram but does not end the chain; the next receive is still
      // started below.
      if (!error) take(std::string_view(buffer.data(), size), sender);
      // Drain what waits, so a flood leaves only its newest record.
      boost::system::error_code drain_error;
      while (socket.is_open() && socket.available(drain_error) > 0 && !drain_error) {
        udp::endpoint from;
        const std::size_t n = socket.receive_from(asio::buffer(buffer), from, 0, drain_error);
        if (drain_error) break;
        take(std::string_view(buffer.data(), n), from);
      }
      receive_next();
    });
  }

  void take(std::string_view datagram, const udp::endpoint& from) {
    // One arrival time serves every record of the datagram.
    const Clock::time_point now = Clock::now();
    {
      const std::lock_guard lock(pin_mutex);
      // The pin is also told whether the feed is not live, which holds before the first record and
      // after a silence longer than the timeout. The intake's mutex is taken inside pin_mutex
      // here; the intake never takes them the other way round.
      if (!pin.admits(from, !intake.live(timeout, now))) {
        intake.drop(kAnotherSenderReason);
        return;
      }
    }
    for_each_feed_record(output, datagram, [&](RecordProblem problem, const FeedRecord& record) {
      if (problem != RecordProblem::None) {
        intake.drop(reason_of(problem));
        return;
      }
      {
        // Only a line that parsed as a record pins its sender. This comes before intake.take(), so
        // once send() sees that a record has come, the pin has already been held. The lock ends
        // before the intake calls the listener.
        const std::lock_guard lock(pin_mutex);
        pin.hold(from);
      }
      intake.take(record, now);
    });
  }

  std::optional<asio::ip::address> simulator() const {
    const std::lock_guard lock(pin_mutex);
    return pin.simulator();
  }

  // Refers into the feed's protocol_, which must therefore stay in place until the reader's thread
  // has been joined.
  const FeedProtocolSide& output;
  double timeout;
  FeedIntake intake;
  // The reader's thread changes the pin while send() reads it on the caller's thread.
  mutable std::mutex pin_mutex;
  SimulatorPin pin;
  asio::io_context io;
  udp::socket socket{io};
  udp::socket sender_socket{io};  // the panel's threads' key events; `socket` is the reader's alone
  udp::endpoint sender;
  // One byte more than a datagram may hold, so a longer one shows as too long.
  std::array<char, kFeedMaxDatagram + 1> buffer{};
  std::thread thread;
};

FlightGearFeed::FlightGearFeed(FeedProtocol protocol, FlightGearAddress address, double timeout, Listener listener)
    : protocol_(std::move(protocol)) {
  boost::system::error_code error;
  // make_address() reads numeric addresses only and looks up no names, so a host name is refused
  // here.
  const asio::ip::address bind = asio::ip::make_address(address.bind, error);
  if (error) throw FeedError("feed: '" + address.bind + "' is no address to listen on");
  const udp::endpoint at(bind, static_cast<unsigned short>(address.port));
  std::optional<asio::ip::address> simulator;
  // Resolved for the protocol of the listening address, since both sockets are opened with that
  // protocol.
  if (!address.simulator.empty()) simulator = resolve_simulator(address.simulator, "the simulator's", at.protocol());
  reader_ = std::make_unique<Reader>(protocol_, timeout, std::move(listener), SimulatorPin(simulator));
  reader_->socket.open(at.protocol(), error);
  // Binds only if the open succeeded, so the one check below reports whichever step failed first.
  if (!error) reader_->socket.bind(at, error);
  if (error)
    throw FeedError("feed: cannot listen on " + address.bind + ":" + std::to_string(address.port) + " (" +
                    error.message() + ")");
  reader_->sender_socket.open(at.protocol(), error);
  if (error) throw FeedError("feed: cannot open a socket to answer on (" + error.message() + ")");
  // Read back from the socket because port 0 has the system choose one. The default input port
  // follows from it: bound to 40000, the feed answers on 40001.
  const int port = reader_->socket.local_endpoint().port();
  input_port_ = input_port_for(port, address.input_port, "flightgear:" + std::to_string(address.port));
  const std::string listening = address.bind + ":" + std::to_string(port);
  description_ = {"FlightGear",
                  listening,
                  protocol_.source,
                  timeout,
                  port,
                  "listening for FlightGear on " + listening +
                      (simulator ? " from " + simulator->to_string() : std::string()) + " (protocol " +
                      protocol_.source + "), answering on port " + std::to_string(input_port_),
                  "no record from FlightGear yet: start it with --generic=socket,out,RATE," + address.bind + "," +
                      std::to_string(port) + ",udp,PROTOCOL (README, Live from FlightGear)"};
  // One place for each input field, by the same index; send() relies on the sizes being equal.
  last_sent_.assign(protocol_.input.fields.size(), std::nullopt);
  // The first receive is queued before the thread starts; with nothing to wait for, run() would
  // return at once.
  reader_->receive_next();
  reader_->thread = std::thread([this] { reader_->io.run(); });
}

FlightGearFeed::~FlightGearFeed() {
  asio::post(reader_->io, [this] {
    boost::system::error_code ignored;
    reader_->socket.close(ignored);
  });
  reader_->io.stop();
  // The handlers use the reader's sockets, buffer and intake, so the thread must have ended before
  // reader_ is destroyed.
  if (reader_->thread.joinable()) reader_->thread.join();
}

const std::vector<FeedField>& FlightGearFeed::fields() const { return reader_->intake.fields(); }

bool FlightGearFeed::apply(Simulation& simulation) { return reader_->intake.apply(simulation); }

// Returns false without touching the tally when the event changes nothing; otherwise the tally
// records it as sent or as refused with a reason.
bool FlightGearFeed::send(KeyEvent event, const Simulation& simulation) {
  // Heard: a record has come from it. Before that, nobody is known to take the line.
  const std::optional<asio::ip::address> simulator =
      reader_->intake.last_record() ? reader_->simulator() : std::nullopt;
  const std::lock_guard lock(send_mutex_);
  const Clock::time_point now = Clock::now();
  // A value sent less than the timeout ago stands in for the simulator's, whose records may not
  // show it yet. If a knob adds 1 to a variable at 10, the first event sends 11; a second one 0.2
  // s later, with the record still at 10, steps from 11 and sends 12.
  const auto pending = [&](std::size_t field) {
    return last_sent_[field] &&
           std::chrono::duration<double>(now - last_sent_[field]->at).count() < description_.timeout;
  };
  // The values the event steps from: the simulator's, with what is still pending over them.
  Simulation base;
  for (const auto& [id, value] : simulation.variables()) base.set(id, value);
  for (std::size_t i = 0; i < protocol_.input.fields.size(); ++i)
    if (pending(i)) base.set(protocol_.input.fields[i].variable, last_sent_[i]->value);
  const std::vector<VariableChange> changes = base.changes_of(event);
  if (changes.empty()) return false;
  if (protocol_.input.fields.empty()) return tally_.refuse("the protocol file has no input side to send it by");
  if (!simulator) return tally_.refuse("no simulator has been heard yet, so there is nowhere to send it");
  std::vector<double> values;
  for (std::size_t i = 0; i < protocol_.input.fields.size(); ++i) {
    const std::uint32_t variable = protocol_.input.fields[i].variable;
    // The line carries every input field, so those the event leaves alone repeat their current
    // value, pending ones included.
    values.push_back(base.get(variable));
    for (const VariableChange& change : changes)
      if (change.id == variable) {
        values.back() = change.value;
        last_sent_[i] = Sent{change.value, now};
      }
  }
  const std::string line = feed_input_line(protocol_.input, values);
  boost::system::error_code error;
  // Goes to the pinned address at input_port_, not to the port the simulator's datagrams come
  // from.
  reader_->sender_socket.send_to(asio::buffer(line), udp::endpoint(*simulator, static_cast<unsigned short>(input_port_)),
                                 0, error);
  if (error) return tally_.refuse("the system would not send it");
  return tally_.count_sent();
}

void FlightGearFeed::take_key_events(Simulation& simulation) {
  // The route keeps this feed and the simulation by reference, so both must outlive its use.
  simulation.route_key_events([this, &simulation](const KeyEvent& event) { send(event, simulation); });
}

FeedStatus FlightGearFeed::status() const {
  FeedStatus status;
  // fill() has released the intake's mutex before send_mutex_ is taken, so the two are never held
  // together; the record counts and the sent counts may be from slightly different moments.
  reader_->intake.fill(status, description_.timeout);
  const std::lock_guard lock(send_mutex_);
  tally_.fill(status);
  return status;
}

bool FlightGearFeed::wait_for_record(double seconds) const { return reader_->intake.wait(seconds); }

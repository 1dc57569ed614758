/*
 * Runs X-Plane's web API as one coroutine on a background thread: it looks up the ids of the
 * mapping's datarefs and commands over HTTP, opens a WebSocket, subscribes, and reads until the
 * connection breaks, then starts over after a pause. Updates pass through take into a FeedIntake,
 * which the callers' threads apply from. Key events go the other way: send checks them under the
 * session's mutex against the ids the coroutine published, then posts the message to the reader
 * thread, where it is queued and written. Ids hold for one connection, so posted work carries the
 * generation it was made for.
 */
#include "host/feed/xplane_web_feed.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <atomic>
#include <cmath>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "host/feed/feed_intake.h"
#include "host/feed/send_tally.h"
#include "host/feed/xplane_web_messages.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using asio::awaitable;
using asio::use_awaitable;

namespace {

using Websocket = websocket::stream<beast::tcp_stream>;

// How long a connect, a lookup or the WebSocket's handshake may take.
constexpr auto kWait = std::chrono::seconds(3);
// Key events waiting to go, and requests waiting for their result: past these, the oldest go.
constexpr std::size_t kMostQueued = 64;
constexpr std::size_t kMostPending = 256;
// Problems past this number in one try are not kept.
constexpr std::size_t kMostProblems = 64;

// Why a message was dropped, in the order the status lists them.
enum Reason : std::size_t { kNotJson, kNotRead, kIdNotAsked, kNotANumber, kOtherShape, kTooLong };
// The entries stand in the order of Reason, whose values are the numbers given to
// FeedIntake::drop; a new reason goes in the same place in both.
std::vector<const char*> drop_reasons() {
  return {xplane_message_problem_text(XPlaneMessageProblem::NotJson),
          xplane_message_problem_text(XPlaneMessageProblem::NotRead),
          "an id not asked for",
          xplane_message_problem_text(XPlaneMessageProblem::NotANumber),
          "a value not of the shape asked for",
          xplane_message_problem_text(XPlaneMessageProblem::TooLong)};
}
std::size_t reason_of(XPlaneMessageProblem problem) {
  switch (problem) {
    case XPlaneMessageProblem::NotJson: return kNotJson;
    case XPlaneMessageProblem::NotANumber: return kNotANumber;
    case XPlaneMessageProblem::TooLong: return kTooLong;
    // Takes in NotRead itself. None would land here too, so take calls this for real problems
    // alone.
    default: return kNotRead;
  }
}

bool is_array_type(const std::string& value_type) { return value_type.ends_with("_array"); }

Feed::Clock::duration seconds(double value) {
  return std::chrono::duration_cast<Feed::Clock::duration>(std::chrono::duration<double>(value));
}

}  // namespace

// What one feed shares between its reader thread and the callers' threads. The members fall into
// three groups: those under the mutex, those fixed at construction, and those the reader thread
// keeps to itself, which need no lock because outside work reaches them through asio::post.
struct XPlaneWebFeed::Session {
  // A dataref the mapping reads, by name: the elements it reads of it (none:
  // the whole), the element subscribed (when one alone is read), and each field
  // it feeds with the element it reads.
  struct Subscription {
    std::set<std::optional<int>> elements;
    // Empty in two cases: the whole dataref is read, or more than one element is, and then the
    // whole array is subscribed to.
    std::optional<int> index;
    // The second number is a position in mapping.variables.
    std::vector<std::pair<std::optional<int>, std::size_t>> fields;
  };

  Session(const XPlaneMapping& read, XPlaneAddress at, double silence, Listener listener)
      : mapping(read),
        plan(plan_of(read)),
        command_names(command_names_of(read)),
        address(std::move(at)),
        timeout(silence),
        intake(read.fields(), drop_reasons(), std::move(listener)) {}

  // Shared with the panel's threads, under the mutex.
  mutable std::mutex mutex;
  // send refuses while this is false, so the ids below, which stay in place after a break, are not
  // used then.
  bool connected = false;
  std::uint64_t generation = 0;  // counts the connections: ids hold for one alone
  std::map<std::string, XPlaneLookup> datarefs;   // this X-Plane session's, by name
  std::map<std::string, std::uint64_t> commands;  // this X-Plane session's, by name
  std::vector<std::string> problems;  // the latest try's, once it has connected or failed
  SendTally tally;
  // Atomic because send raises it under the mutex while the reader thread lowers it without. It
  // counts events posted but not yet written, not just those in `outgoing`.
  std::atomic<std::size_t> queued{0};

  const XPlaneMapping& mapping;
  // Must not change once built: `subscriptions` holds pointers to its entries.
  const std::map<std::string, Subscription> plan;  // by dataref name
  const std::set<std::string> command_names;       // the commands the key events run
  const XPlaneAddress address;
  const double timeout;
  FeedIntake intake;

  // The reader thread's alone.
  asio::io_context io;
  tcp::resolver resolver{io};
  std::optional<beast::tcp_stream> lookups;
  // Shared so that a write's handler can keep its stream alive after end_session lets go of it,
  // and can tell by comparison that the session has moved on.
  std::shared_ptr<Websocket> socket;
  asio::steady_timer retry{io};
  bool stopping = false;
  // A WebSocket stream allows one write at a time; this flag makes the others wait in `outgoing`.
  bool writing = false;
  // The front is the message being written and stays until its write succeeds, as the write reads
  // its bytes in place; adding at the back of a deque does not move it.
  std::deque<std::string> outgoing;
  std::map<std::uint64_t, std::string> pending;  // by req_id: what it asked, for a failure's message
  std::map<std::uint64_t, const Subscription*> subscriptions;  // by id: the plan's
  // Runs on across connections, so a number is not given out again after a reconnect.
  std::uint64_t next_req = 1;
  std::vector<FieldValue> values;
  // This try's problems, said only once it has connected or failed, so that
  // the last try's stay said while the next one runs.
  std::vector<std::string> noted;
  // False while a try is still connecting; then problems gather in `noted` without being shown.
  bool settled = false;
  std::thread thread;

  void problem(std::string text) {
    if (noted.size() < kMostProblems) noted.push_back(std::move(text));
    if (settled) say_problems();
  }
  void say_problems() {
    const std::lock_guard lock(mutex);
    problems = noted;
  }
  // Settles the try first, so that problem publishes the failure at once, together with what the
  // lookups had noted.
  void failed(const std::string& why) {
    settled = true;
    problem("X-Plane's web API at " + address.text() + ": " + stage + " (" + why + ")");
  }

  // Connects, reads until the connection breaks, and connects again, until stopped.
  awaitable<void> run() {
    // Each pass is one whole connection. A failure of any step arrives here as an exception, is
    // reported with the stage it happened in, and leads to the next try.
    while (!stopping) {
      noted.clear();
      settled = false;
      try {
        co_await connect_and_read();
      } catch (const boost::system::system_error& e) {
        // Once stopping, errors are the result of stop() closing the sockets, so they are not
        // reported.
        if (!stopping) {
          // A message over the limit set by read_message_max makes the read fail and costs the
          // connection, so it is counted here; take does not see it.
          if (e.code() == websocket::error::message_too_big) intake.drop(kTooLong);
          failed(e.code().message());
        }
      } catch (const std::exception& e) {
        if (!stopping) failed(e.what());
      }
      end_session();
      if (stopping) break;
      // The wait stands outside the catch blocks, where co_await is not allowed. A timeout of 2
      // seconds gives a pause of 1; the floor of 0.05 keeps a tiny or zero timeout from turning
      // this into a busy loop.
      retry.expires_after(seconds(std::max(timeout / 2, 0.05)));
      boost::system::error_code ignored;
      // The redirected error lets stop() cut the wait short without an exception; the loop's
      // condition then ends it.
      co_await retry.async_wait(asio::redirect_error(use_awaitable, ignored));
    }
  }

  // Puts the session back to unconnected after a failure or a stop. It clears `connected` first,
  // so that new key events are refused before the socket and the queue go.
  void end_session() {
    {
      const std::lock_guard lock(mutex);
      connected = false;
    }
    if (socket) {
      boost::system::error_code ignored;
      beast::get_lowest_layer(*socket).socket().close(ignored);
    }
    socket.reset();
    lookups.reset();
    // Includes a message whose write was under way: it is still at the front, and its handler
    // returns without lowering the count once the socket is replaced or the write fails.
    queued -= outgoing.size();
    outgoing.clear();
    pending.clear();
    subscriptions.clear();
  }

  // One try, in a fixed order: host, ids, WebSocket, subscriptions, then publication to the other
  // threads and the read loop. `stage` is set before each step so that failed can name it. While
  // it runs it returns normally just when stopping is set between reads; otherwise it leaves by an
  // exception.
  awaitable<void> connect_and_read() {
    stage = "cannot find its host";
    const tcp::resolver::results_type endpoints =
        co_await resolver.async_resolve(address.host, std::to_string(address.port), use_awaitable);
    stage = "cannot look ids up";
    std::map<std::string, XPlaneLookup> found_datarefs;
    std::map<std::string, std::uint64_t> found_commands;
    // Looked up one after another over the same connection. A dataref that is refused or unusable
    // is left out, and the rest still go ahead.
    for (const auto& [name, subscription] : plan) {
      const std::optional<XPlaneLookup> found = co_await look_up(endpoints, XPlaneLookupKind::Dataref, name);
      if (found && usable(name, *found, subscription.elements)) found_datarefs[name] = *found;
    }
    for (const std::string& name : command_names) {
      const std::optional<XPlaneLookup> found = co_await look_up(endpoints, XPlaneLookupKind::Command, name);
      if (found) found_commands[name] = found->id;
    }
    lookups.reset();

    stage = "cannot open its WebSocket";
    auto stream = std::make_shared<Websocket>(io);
    // Stored before the connect, so that stop() can close it while the connect or the handshake is
    // still waiting.
    socket = stream;
    beast::get_lowest_layer(*stream).expires_after(kWait);
    co_await beast::get_lowest_layer(*stream).async_connect(endpoints, use_awaitable);
    // The TCP stream's own deadline is switched off once connected, because the WebSocket's
    // timeouts set next take over and the two would conflict.
    beast::get_lowest_layer(*stream).expires_never();
    // The handshake may take kWait, and a link idle for `timeout` is ended. The last value turns
    // on keep-alive pings, so a live but quiet X-Plane answers with pongs and is not cut off.
    stream->set_option(websocket::stream_base::timeout{kWait, seconds(timeout), true});
    stream->read_message_max(kXPlaneWebMaxMessage);
    // Pings and pongs count as signs of life too, since no update need arrive while they pass.
    stream->control_callback([this](websocket::frame_type, beast::string_view) { intake.heard(Clock::now()); });
    co_await stream->async_handshake(address.text(), "/api/v2", use_awaitable);

    stage = "the connection broke";
    for (const auto& [name, lookup] : found_datarefs) {
      const Subscription& subscription = plan.at(name);
      // These writes go straight to the stream, not through queue(): `connected` is still false,
      // so send accepts no key event whose write could overlap them.
      const std::uint64_t req = request("subscribing to " + name);
      const std::string message = xplane_subscribe_message(req, lookup.id, subscription.index);
      subscriptions[lookup.id] = &subscription;
      co_await stream->async_write(asio::buffer(message), use_awaitable);
    }
    {
      // Ids, `connected` and the new generation change under one lock, so send cannot pair the ids
      // of one connection with the generation of another.
      const std::lock_guard lock(mutex);
      datarefs = std::move(found_datarefs);
      commands = std::move(found_commands);
      connected = true;
      ++generation;
    }
    // From here on problem publishes at once, and the problems noted during the lookups replace
    // those of the last try.
    settled = true;
    say_problems();
    intake.heard(Clock::now());
    beast::flat_buffer buffer;
    while (!stopping) {
      buffer.clear();
      // A broken connection throws out of this loop, back to run().
      co_await stream->async_read(buffer, use_awaitable);
      const auto data = buffer.data();  // a flat buffer's bytes are one piece
      take(std::string_view(static_cast<const char*>(data.data()), data.size()));
    }
  }

  // Each dataref the mapping reads, by name, as it is subscribed to and read: fixed by the mapping.
  static std::map<std::string, Subscription> plan_of(const XPlaneMapping& mapping) {
    // For a mapping that reads a[0], a[3] and b[2], `a` gets the elements {0, 3} and no index, so
    // its whole array comes, while `b` gets {2} and index 2. A dataref read by several variables
    // has one entry, with a field for each.
    std::map<std::string, Subscription> plan;
    for (std::size_t field = 0; field < mapping.variables.size(); ++field) {
      const Dataref& dataref = mapping.variables[field].dataref;
      Subscription& subscription = plan[dataref.name];
      subscription.elements.insert(dataref.index);
      subscription.fields.push_back({dataref.index, field});
    }
    // One element read: that element alone; more: the whole array.
    for (auto& [name, subscription] : plan)
      if (subscription.elements.size() == 1) subscription.index = *subscription.elements.begin();
    return plan;
  }
  static std::set<std::string> command_names_of(const XPlaneMapping& mapping) {
    std::set<std::string> names;
    for (const XPlaneKeyEvent& event : mapping.key_events)
      if (!event.command.empty()) names.insert(event.command);
    return names;
  }

  // Whether a dataref found is one the mapping can read as it reads it; says why not.
  bool usable(const std::string& name, const XPlaneLookup& found, const std::set<std::optional<int>>& uses) {
    // Judges the type X-Plane reports against the uses in the plan. A refusal is noted as a
    // problem and leaves that dataref unsubscribed, with no effect on the others.
    if (found.value_type == "data") {
      problem(name + ": X-Plane holds it as data, which is no number");
      return false;
    }
    // With no type given there is nothing to judge by; take still checks the shape of each value.
    if (found.value_type.empty()) return true;
    const bool whole = uses.contains(std::nullopt);
    // The whole counts as one entry, an empty one: {whole} gives 1 > 1, no elements; {2} gives 1 >
    // 0, elements; {whole, 2} gives 2 > 1, both. A dataref used both ways fails one of the two
    // tests below, whichever type it is.
    const bool elements = uses.size() > (whole ? 1u : 0u);
    if (is_array_type(found.value_type) && whole) {
      problem(name + ": an array (" + found.value_type + "); the mapping must name an element, " + name + "[i]");
      return false;
    }
    if (!is_array_type(found.value_type) && elements) {
      problem(name + ": no array (" + found.value_type + "), so it has no element to read");
      return false;
    }
    return true;
  }

  // A dataref's or a command's id, looked up by name; none, reported with the name, when X-Plane refuses.
  awaitable<std::optional<XPlaneLookup>> look_up(tcp::resolver::results_type endpoints, XPlaneLookupKind kind,
                                                 std::string name) {
    const char* what = kind == XPlaneLookupKind::Dataref ? "dataref" : "command";
    http::request<http::empty_body> request{http::verb::get, xplane_lookup_target(kind, name), 11};
    request.set(http::field::host, address.text());
    request.set(http::field::accept, "application/json");
    request.keep_alive(true);
    http::response<http::string_body> response;
    // A connection kept from the lookup before may have been closed by X-Plane: then once more on a new one.
    for (int attempt = 0;; ++attempt) {
      // Noted before a new connection is made, since a failure is worth a second attempt just on a
      // reused one.
      const bool kept = lookups.has_value();
      boost::system::error_code error;
      if (!lookups) {
        lookups.emplace(io);
        lookups->expires_after(kWait);
        co_await lookups->async_connect(endpoints, asio::redirect_error(use_awaitable, error));
      }
      if (!error) {
        // Starts the limit afresh, so each request and its answer get kWait of their own, however
        // many share the connection.
        lookups->expires_after(kWait);
        co_await http::async_write(*lookups, request, asio::redirect_error(use_awaitable, error));
      }
      http::response_parser<http::string_body> parser;
      // A longer answer makes the read fail, and takes the same path as a broken connection.
      parser.body_limit(kXPlaneWebMaxAnswer);
      beast::flat_buffer buffer;
      if (!error) co_await http::async_read(*lookups, buffer, parser, asio::redirect_error(use_awaitable, error));
      if (!error) {
        response = parser.release();
        // When the answer says the connection will not be kept, it is dropped now and the next
        // lookup opens another.
        if (!response.keep_alive()) lookups.reset();
        break;
      }
      lookups.reset();
      // A failure on a fresh connection, or on the second attempt, ends the whole try; run()
      // reports it and starts again later.
      if (stopping || !kept || attempt > 0) throw boost::system::system_error(error);
    }
    // An HTTP refusal concerns this name alone, so it is noted and the lookups go on, unlike a
    // network error, which throws.
    if (response.result() == http::status::not_found) {
      problem(name + ": X-Plane knows no such " + what + " (404)");
      co_return std::nullopt;
    }
    if (response.result() != http::status::ok) {
      problem(name + ": the " + what + "'s lookup was refused (" + std::to_string(response.result_int()) + " " +
              std::string(response.reason()).substr(0, kXPlaneWebMaxText) + ")");
      co_return std::nullopt;
    }
    std::string why;
    std::optional<XPlaneLookup> found = read_xplane_lookup(response.body(), name, why);
    if (!found) problem(name + ": the " + what + "'s lookup gave no id: " + why);
    co_return found;
  }

  // A fresh req_id, remembered with what it asked until its result comes.
  std::uint64_t request(std::string asked) {
    const std::uint64_t req = next_req++;
    // The map is ordered by req_id, so the first entry is the oldest: with 256 waiting, the next
    // request pushes it out. Should its result still come, take counts it as not read.
    if (pending.size() >= kMostPending) pending.erase(pending.begin());
    pending[req] = std::move(asked);
    return req;
  }

  // A key event's message, on the reader thread: queued, and written once those before it are.
  void queue(std::string message) {
    outgoing.push_back(std::move(message));
    write_next();
  }
  void write_next() {
    // Called both when a message is added and when a write ends, so it does nothing if one is
    // under way, the queue is empty or the session has ended.
    if (writing || outgoing.empty() || !socket) return;
    writing = true;
    // The handler holds this copy, which keeps the stream alive until the write has finished.
    const std::shared_ptr<Websocket> stream = socket;
    stream->async_write(asio::buffer(outgoing.front()), [this, stream](const boost::system::error_code& error, std::size_t) {
      writing = false;
      if (error || stream != socket) return;  // the session ends, and its queue with it
      outgoing.pop_front();
      --queued;
      write_next();
    });
  }

  // Handles one whole message: a result settles a pending request, anything else is a set of
  // updates. An update message is taken whole or dropped whole, because the values reach the
  // intake at the very end.
  void take(std::string_view text) {
    const Clock::time_point now = Clock::now();
    // Told before the message is read, so that even one that is dropped shows X-Plane is there.
    intake.heard(now);
    XPlaneMessage message;
    const XPlaneMessageProblem read = read_xplane_message(text, message);
    if (read != XPlaneMessageProblem::None) {
      intake.drop(reason_of(read));
      return;
    }
    if (message.kind == XPlaneMessage::Kind::Result) {
      const auto asked = pending.find(message.req_id);
      if (asked == pending.end()) {
        intake.drop(kNotRead);
        return;
      }
      // The read loop runs after the try has settled, so this shows in the status straight away.
      if (!message.success) problem(asked->second + ": failed (" + message.error + ")");
      pending.erase(asked);
      return;
    }
    values.clear();
    for (const XPlaneMessage::Values& update : message.data) {
      const auto subscribed = subscriptions.find(update.id);
      if (subscribed == subscriptions.end()) {
        intake.drop(kIdNotAsked);
        return;
      }
      const Subscription& subscription = *subscribed->second;
      for (const auto& [element, field] : subscription.fields) {
        std::optional<double> value;
        // One number serves a field that reads the whole, or the single element subscribed to.
        // With a[0] and a[3] subscribed as a whole array, an update of four values gives the
        // fields values 0 and 3; one of three has no value 3, so the message is dropped as another
        // shape.
        if (update.values.size() == 1 && (!element || subscription.index))
          value = update.values.front();  // a number, or the one element subscribed
        else if (element && update.array && std::size_t(*element) < update.values.size())
          value = update.values[std::size_t(*element)];
        if (!value) {
          intake.drop(kOtherShape);
          return;
        }
        // A finite value may pass the finite once converted to the variable's raw unit.
        const double raw = mapping.variables[field].raw(*value);
        if (!std::isfinite(raw)) {
          intake.drop(kNotANumber);
          return;
        }
        values.push_back({field, raw});
      }
    }
    intake.take(values, now);
  }

  // Ends every wait and every connection; run() returns once they have.
  void stop() {
    // Set first, so that run() sees it when the cancelled operations come back with errors. The
    // calls after it cover the places where the coroutine may be waiting: the host lookup, the
    // pause, an HTTP lookup and the WebSocket.
    stopping = true;
    resolver.cancel();
    retry.cancel();
    boost::system::error_code ignored;
    if (lookups) lookups->socket().close(ignored);
    if (socket) beast::get_lowest_layer(*socket).socket().close(ignored);
  }

  std::string stage;  // what the session is doing, for a failure's message
};

XPlaneWebFeed::XPlaneWebFeed(XPlaneMapping mapping, XPlaneAddress address, double timeout, Listener listener)
    : mapping_(std::move(mapping)) {
  // Taken before `address` is moved into the session below.
  const std::string at = address.text();
  description_ = {"X-Plane (web API)",
                  at,
                  mapping_.source,
                  timeout,
                  0,
                  "connecting to X-Plane's web API at ws://" + at + "/api/v2 (mapping " + mapping_.source + ")",
                  "no answer from X-Plane's web API at " + at +
                      ": it needs X-Plane 12 running, with incoming connections allowed in its Settings > Network "
                      "(web API port " + std::to_string(address.port) + ")"};
  session_ = std::make_unique<Session>(mapping_, std::move(address), timeout, std::move(listener));
  // This just queues the coroutine; it starts when the thread runs io. The constructor therefore
  // returns without waiting for X-Plane, and an X-Plane that cannot be reached shows in the status
  // rather than as an exception here.
  asio::co_spawn(session_->io, session_->run(), asio::detached);
  session_->thread = std::thread([this] { session_->io.run(); });
}

XPlaneWebFeed::~XPlaneWebFeed() {
  // Posted because the resolver, the timer and the sockets belong to the reader thread. Once run()
  // has returned io has no work left, the thread ends, and the join lets the session be destroyed.
  asio::post(session_->io, [this] { session_->stop(); });
  if (session_->thread.joinable()) session_->thread.join();
}

const std::vector<FeedField>& XPlaneWebFeed::fields() const { return session_->intake.fields(); }

bool XPlaneWebFeed::apply(Simulation& simulation) { return session_->intake.apply(simulation); }

// Returns true once the event is posted, not once X-Plane has carried it out; a failure reported
// later appears among the problems.
bool XPlaneWebFeed::send(KeyEvent event) {
  if (find_catalogue_key_event(event.id) == nullptr) return false;  // no event of the host's
  const XPlaneKeyEvent* action = mapping_.key_event(event.id);
  Session& session = *session_;
  // Held to the end, so that the ids, the generation and the queue's count used here belong
  // together.
  const std::lock_guard lock(session.mutex);
  const auto refuse = [&](const char* why) { return session.tally.refuse(why); };
  if (action == nullptr) return refuse("the mapping file gives X-Plane nothing to do for it");
  if (!session.connected) return refuse("the feed is not connected to X-Plane's web API");
  // A full queue refuses the new event; those already waiting keep their places.
  if (session.queued >= kMostQueued) return refuse("too many key events wait to go to X-Plane");
  // Left unfinished until the reader thread has drawn a req_id, as next_req and `pending` are that
  // thread's alone.
  std::function<std::string(std::uint64_t)> message;
  std::string asked;
  if (action->write) {
    // The ids come from the plan, which holds the datarefs the mapping reads, so one that is
    // written but not read has none here.
    const auto found = session.datarefs.find(action->write->name);
    if (found == session.datarefs.end()) return refuse("X-Plane gave no id for the dataref it writes");
    if (!found->second.writable) return refuse("X-Plane does not let the dataref it writes be written");
    const double value = mapping_.variables[action->converted_by].dataref_value(event.value);
    // Copies the id, index and value, because the maps may be replaced before the posted work
    // runs.
    message = [id = found->second.id, index = action->write->index, value](std::uint64_t req) {
      return xplane_set_message(req, id, index, value);
    };
    asked = "writing " + action->write->path();
  } else {
    const auto found = session.commands.find(action->command);
    if (found == session.commands.end()) return refuse("X-Plane gave no id for the command it runs");
    message = [id = found->second](std::uint64_t req) { return xplane_command_message(req, id); };
    asked = "running " + action->command;
  }
  session.tally.count_sent();
  // Raised before the post, so the reader thread cannot lower the count for an event not yet
  // added.
  ++session.queued;
  asio::post(session.io, [&session, message = std::move(message), asked = std::move(asked),
                          generation = session.generation] {
    // The connection ended or was replaced since the event was accepted, so its id no longer
    // holds. The event is let go and its place in the count given back.
    if (!session.socket || session.generation != generation) {
      --session.queued;
      return;
    }
    session.queue(message(session.request(asked)));
  });
  return true;
}

void XPlaneWebFeed::take_key_events(Simulation& simulation) {
  // The result is not used here; refusals that carry a reason are in the tally that status()
  // reports.
  simulation.route_key_events([this](const KeyEvent& event) { send(event); });
}

FeedStatus XPlaneWebFeed::status() const {
  FeedStatus status;
  // Filled before the session's mutex is taken, which guards the tally and the problems below.
  session_->intake.fill(status, description_.timeout);
  const std::lock_guard lock(session_->mutex);
  session_->tally.fill(status);
  status.problems = session_->problems;
  return status;
}

bool XPlaneWebFeed::wait_for_record(double seconds) const { return session_->intake.wait(seconds); }

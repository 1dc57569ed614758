/*
 * Connects and handshakes each websocket in turn on the caller's thread, then leaves them to one
 * io_context thread, where a finished read records an arrival and starts that page's next read.
 * Until close() has joined that thread the arrival vectors belong to it, and callers may poll only
 * the atomic heard flag. So close() must come before arrivals(), and cpu_clock() before close().
 */
#include "bench/pushed_pages.h"

#include <pthread.h>

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <charconv>
#include <stdexcept>
#include <string_view>
#include <thread>

namespace asio = boost::asio;
namespace beast = boost::beast;
using asio::ip::tcp;

namespace {

// The paint a message brings: its "paint" key lies after the boxes, whose
// base64 holds no quote, so the last match is it.
std::uint64_t paint_of(std::string_view text) {
  constexpr std::string_view key = "\"paint\":";
  const std::size_t at = text.rfind(key);
  std::uint64_t paint = 0;
  // The number stops at the first non-digit, so "paint":57} gives 57; a text with no key, or no
  // digit right after it, leaves 0.
  if (at != std::string_view::npos)
    std::from_chars(text.data() + at + key.size(), text.data() + text.size(), paint);
  return paint;
}

std::size_t boxes_in(std::string_view text) {
  std::size_t count = 0;
  // The key is six characters long, so at + 6 resumes just past the match.
  for (std::size_t at = text.find("\"box\":"); at != std::string_view::npos; at = text.find("\"box\":", at + 6)) ++count;
  return count;
}

}  // namespace

struct PushedPages::Reading {
  struct Page {
    explicit Page(asio::io_context& io) : socket(io) {}
    beast::websocket::stream<tcp::socket> socket;
    beast::flat_buffer buffer;
    std::vector<PushArrival> arrivals;
    std::atomic<bool> heard{false};
  };

  void read(Page& page) {
    page.socket.async_read(page.buffer, [this, &page](beast::error_code error, std::size_t) {
      if (error) return;
      const auto at = std::chrono::steady_clock::now();
      const auto data = page.buffer.cdata();
      const std::string_view text(static_cast<const char*>(data.data()), data.size());
      // Only the first page counts boxes: the scan is the readers' time, not the server's.
      page.arrivals.push_back({paint_of(text), text.size(), &page == pages.front().get() ? boxes_in(text) : 0, at});
      page.heard = true;
      // Emptying the buffer ends the life of text, which points into it, and makes the next read
      // start with one message alone.
      page.buffer.consume(page.buffer.size());
      read(page);
    });
  }

  asio::io_context io{1};
  std::vector<std::unique_ptr<Page>> pages;
  std::thread thread;
};

PushedPages::PushedPages(int port, const std::vector<std::string>& targets) : reading_(std::make_unique<Reading>()) {
  Reading& r = *reading_;
  const tcp::endpoint server(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port));
  for (const std::string& target : targets) {
    auto page = std::make_unique<Reading::Page>(r.io);
    page->socket.next_layer().connect(server);
    page->socket.next_layer().set_option(tcp::no_delay(true));
    page->socket.read_message_max(64 * 1024 * 1024);
    beast::error_code error;
    page->socket.handshake("127.0.0.1:" + std::to_string(port), target, error);
    if (error) throw std::runtime_error("the push's handshake failed: " + error.message());
    r.pages.push_back(std::move(page));
  }
  // Reads are queued before the thread starts, because run() returns at once when it has no work.
  for (const auto& page : r.pages) r.read(*page);
  r.thread = std::thread([&r] { r.io.run(); });
}

PushedPages::~PushedPages() { close(); }

bool PushedPages::all_heard(std::chrono::milliseconds timeout) const {
  // One deadline covers the whole list of pages, not each page afresh.
  const auto until = std::chrono::steady_clock::now() + timeout;
  for (const auto& page : reading_->pages)
    while (!page->heard) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  return true;
}

clockid_t PushedPages::cpu_clock() const {
  clockid_t clock{};
  pthread_getcpuclockid(reading_->thread.native_handle(), &clock);
  return clock;
}

void PushedPages::close() {
  Reading& r = *reading_;
  if (!r.thread.joinable()) return;
  // The join comes before the sockets close, so no handler is using them; a second call finds
  // nothing joinable and returns, which lets the destructor follow an explicit close().
  r.io.stop();
  r.thread.join();
  for (const auto& page : r.pages) {
    beast::error_code ignored;
    page->socket.next_layer().close(ignored);
  }
}

const std::vector<PushArrival>& PushedPages::arrivals(int page) const {
  return reading_->pages.at(std::size_t(page))->arrivals;
}

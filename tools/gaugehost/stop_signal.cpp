/*
 * Runs the I/O loop on the waiting thread, where a signal, a posted cancel or the timer ends the
 * wait.
 */
#include "tools/gaugehost/stop_signal.h"

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <csignal>

StopSignal::StopSignal() : signals_(io_, SIGINT, SIGTERM) {}

void StopSignal::stop() {
  // Posted because a signal_set isn't thread-safe; a stop() before wait() stays queued for it.
  boost::asio::post(io_, [this] { signals_.cancel(); });
}

bool StopSignal::wait(std::optional<double> seconds) {
  bool timed_out = false;
  boost::asio::steady_timer timer(io_);
  // A signal, or stop()'s cancel, or the timer's.
  signals_.async_wait([&](const boost::system::error_code&, int) { timer.cancel(); });
  if (seconds) {
    timer.expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(*seconds)));
    timer.async_wait([&](const boost::system::error_code& error) {
      if (error) return;
      timed_out = true;
      signals_.cancel();
    });
  }
  // Returns once no handler is pending, so the captured locals outlive them.
  io_.run();
  // Without this, a later wait() would return at once.
  io_.restart();
  return !timed_out;
}

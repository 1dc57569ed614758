#pragma once
// For the commands that run until told to stop: Ctrl-C (SIGINT) or SIGTERM,
// taken by a signal set on an I/O loop of its own, asks them to finish what
// they hold and end normally; so may their own work, from any thread.
#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <chrono>
#include <optional>

class StopSignal {
 public:
  // Catches the signals from now on.
  StopSignal();
  StopSignal(const StopSignal&) = delete;
  StopSignal& operator=(const StopSignal&) = delete;

  // Ends the wait, as a signal would. Any thread.
  void stop();
  // Waits for a signal or stop(), or at most `seconds` when given; whether either came.
  bool wait(std::optional<double> seconds = std::nullopt);

 private:
  boost::asio::io_context io_;
  boost::asio::signal_set signals_;
};

/*
 * Signal handlers only set a flag, which the running command polls through stop_asked() to end
 * normally.
 */
#include "tools/gaugehost/stop_signal.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t stop_requested = 0;

extern "C" void request_stop(int) { stop_requested = 1; }

}  // namespace

void catch_stop_signals() {
  std::signal(SIGINT, request_stop);
  std::signal(SIGTERM, request_stop);
}

bool stop_asked() { return stop_requested != 0; }

#pragma once
// What one connection to the server may cost it: the bytes and lines of a
// request's head, checked as they arrive; the time to send a head, a body or to
// take an answer; and how many connections are held at once.
#include <chrono>
#include <cstddef>

#include "host/serve/workbench_request.h"

struct HttpLimits {
  std::size_t head_bytes = 8 * 1024;  // the request line and every header line
  std::size_t header_lines = 64;
  std::size_t body_bytes = kRequestBodyLimit;
  std::chrono::milliseconds head_time{10000};  // from the connection's first byte, or the last answer
  std::chrono::milliseconds body_time{10000};
  std::chrono::milliseconds write_time{10000};  // each answer, or each pushed paint
  std::size_t connections = 256;
};

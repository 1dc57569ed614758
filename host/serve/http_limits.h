#pragma once
// What one connection to the server may cost it: the bytes and lines of a
// request's head, checked as they arrive; its body and query values; the time
// to send a head, a body or to take an answer; and how many connections and
// pushes are held at once, in all and by one client address
// (host/serve/client_connections.h counts them).
#include <chrono>
#include <cstddef>

inline constexpr std::size_t kRequestBodyLimit = 16 * 1024;
inline constexpr std::size_t kQueryValueLimit = 64;

struct HttpLimits {
  std::size_t head_bytes = 8 * 1024;  // the request line and every header line
  std::size_t header_lines = 64;
  std::size_t body_bytes = kRequestBodyLimit;
  std::chrono::milliseconds head_time{10000};  // from the connection's first byte, or the last answer
  std::chrono::milliseconds body_time{10000};
  std::chrono::milliseconds write_time{10000};  // each answer, or each pushed paint
  // One address's share leaves the rest to everyone else; the other machines
  // together leave the last connections to this one's own (loopback), so the
  // host can always be reached from where it runs.
  std::size_t connections = 256;
  std::size_t connections_per_address = 32;
  std::size_t connections_kept_for_loopback = 32;
  // Pushes, held open by a page for hours, are fewer than the connections, so
  // that the API's requests always find a place beside them; a machine with a
  // workbench and several displays holds one push for each.
  std::size_t pushes = 128;
  std::size_t pushes_per_address = 16;
  std::size_t pushes_kept_for_loopback = 16;
  // Said with the 503 that answers a connection or a push past one of these.
  std::chrono::seconds retry_after{5};
};

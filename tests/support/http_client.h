#pragma once
// A small client of the workbench server for tests and benchmarks, on loopback:
// HTTP requests over one kept-alive connection, raw bytes for what no
// well-behaved client sends, and the push's WebSocket. Every wait is bounded.
// Each connects from 127.0.0.1, or from another address of 127/8 to play
// another machine (Linux routes all of it to the loopback device).
#include <chrono>
#include <memory>
#include <optional>
#include <string>

inline constexpr const char* kClientAddress = "127.0.0.1";

struct HttpReply {
  int status = 0;  // 0: no answer (the connection failed or closed)
  std::string content_type;
  std::string body;
  bool closes = false;  // the server said it closes the connection after this
};

class HttpClient {
 public:
  explicit HttpClient(int port, std::chrono::milliseconds timeout = std::chrono::seconds(30),
                      const std::string& from = kClientAddress);
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  HttpReply request(const std::string& method, const std::string& target, const std::string& body = "");

 private:
  struct Connection;
  std::unique_ptr<Connection> connection_;
};

// A socket of its own, written and read byte for byte.
class RawConnection {
 public:
  explicit RawConnection(int port, const std::string& from = kClientAddress);
  ~RawConnection();
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  // False when the server no longer takes bytes.
  bool send(const std::string& bytes);
  // Everything the server sends until it closes, or until `timeout`.
  std::string read_until_closed(std::chrono::milliseconds timeout);
  // Whether the server closed the connection within `timeout`.
  bool closed_within(std::chrono::milliseconds timeout);

 private:
  struct Read {
    std::string bytes;
    bool closed = false;
  };
  Read read(std::chrono::milliseconds timeout);

  struct Socket;
  std::unique_ptr<Socket> socket_;
};

// A page's push: the WebSocket at /api/push, its messages read one at a time.
class PushClient {
 public:
  // Throws std::runtime_error, with the server's answer, when the handshake fails.
  PushClient(int port, const std::string& target, const std::string& from = kClientAddress);
  ~PushClient();
  PushClient(const PushClient&) = delete;
  PushClient& operator=(const PushClient&) = delete;

  // The next message's text, or nullopt when none comes within `timeout` or the socket closed.
  std::optional<std::string> next(std::chrono::milliseconds timeout);
  bool closed() const;

 private:
  struct Socket;
  std::unique_ptr<Socket> socket_;
};

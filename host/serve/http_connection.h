#pragma once
// One HTTP/1.1 connection, served asynchronously on the server's I/O thread:
// it reads a request's head within a deadline and its limits, then its body,
// hands it to a worker for the answer, writes the answer within a deadline,
// and only then reads the next one, so pipelined requests are answered in
// order. A request for the push becomes a WebSocket. A connection that breaks
// a limit is answered with a 4xx and closed; one that misses a deadline is
// closed; one, or a push, past the bounds of its client or of the server is
// answered with a 503 and closed.
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/thread_pool.hpp>
#include <atomic>
#include <functional>
#include <memory>

#include "host/serve/client_connections.h"
#include "host/serve/http_limits.h"
#include "host/serve/request_target.h"
#include "host/serve/workbench_request.h"

class PushHub;

struct HttpService {
  HttpLimits limits;
  // Answers a request; called on a worker thread, never on the I/O thread.
  std::function<WorkbenchReply(const WorkbenchRequest&)> answer;
  // The push a WebSocket at this path joins; null: none there.
  std::function<PushHub*(const std::string& path)> push;
  boost::asio::thread_pool* workers = nullptr;
  // Answers that cost much (painting, encoding, reading module files) go to
  // these, by the request's path.
  boost::asio::thread_pool* costly_workers = nullptr;
  std::function<bool(const std::string& path)> costly;
  ClientConnections clients;  // the connections held now, HTTP and push, by client
  std::atomic<std::size_t> refusing{0};  // connections past a bound still being answered
};

// Serves one accepted socket until it closes, or answers that its client or
// the server holds the most connections; keeps itself alive meanwhile.
void serve_http_connection(boost::asio::ip::tcp::socket socket, HttpService& service);

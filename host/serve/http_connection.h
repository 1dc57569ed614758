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

#include "host/serve/http_service.h"

// Serves one accepted socket until it closes, or answers that its client or
// the server holds the most connections; keeps itself alive meanwhile.
void serve_http_connection(boost::asio::ip::tcp::socket socket, HttpService& service);

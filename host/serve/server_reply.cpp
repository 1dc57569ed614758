/*
 * Turns a status and a message into a JSON reply without extra headers.
 */
#include "host/serve/server_reply.h"

#include "host/json/json.h"
#include "host/serve/media_types.h"

ServerReply error_reply(int status, const std::string& message) {
  return {status, std::string(kJsonType), json_text(Json{{"error", message}}), {}};
}

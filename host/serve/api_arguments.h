#pragma once
// The values a request to the API carries, read and bounded: the fields of a
// JSON body and the values of the query. A value that cannot be read is an
// ApiError, a 400 (413 for a body too large) with what is wrong.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "host/draw/image_encoding.h"
#include "host/json/json.h"
#include "host/serve/server_reply.h"

class ApiError : public std::runtime_error {
 public:
  ApiError(int status, const std::string& message) : std::runtime_error(message), status_(status) {}
  int status() const { return status_; }

 private:
  int status_;
};

// The request's body and query within their bounds (http_limits.h).
void check_request_size(const ServerRequest& request);

// The body, a JSON object, and its fields.
Json body_of(const ServerRequest& request);
long long integer_field(const Json& body, const char* key, long long low, long long high);
double number_field(const Json& body, const char* key);  // "nan", "inf" and "-inf" allowed
std::string text_field(const Json& body, const char* key);
bool boolean_field(const Json& body, const char* key);

bool has_query(const ServerRequest& request, const char* key);
long long query_integer(const ServerRequest& request, const char* key, long long fallback, long long low,
                        long long high);

// Pages ask for pictures at a scale from 1 to kMaxPanelScale, taken to the
// nearest step, so that pages of nearly one size share one painter.
inline constexpr double kPageScaleStep = 0.25;

// What a page asks its pictures as, from the query: `since` the paint it holds
// (0: none), `format` png or webp, `scale` as above.
struct PictureRequest {
  std::uint64_t since = 0;
  PictureFormat format = PictureFormat::Png;
  double scale = 1;
};
PictureRequest picture_request(const ServerRequest& request);
double scale_of(const ServerRequest& request);

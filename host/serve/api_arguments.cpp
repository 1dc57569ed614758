/*
 * Reads single values out of a request's JSON body and query, checking type and range before
 * handing back a C++ value, and throwing ApiError otherwise. body_of comes first for a body, as
 * the field readers take the object it returns. A body field must be present, while the query
 * readers fall back to a default when their key is absent. Nothing here calls check_request_size,
 * so the caller has to.
 */
#include "host/serve/api_arguments.h"

#include <cmath>
#include <limits>

#include "host/draw/panel_scale.h"
#include "host/json/number_json.h"
#include "host/serve/http_limits.h"

namespace {

// The test comes first because operator[] on a const Json must not be given a missing key. The
// reference returned points into the body, which must outlive it.
const Json& field(const Json& body, const char* key) {
  if (!body.contains(key)) throw ApiError(400, std::string("\"") + key + "\" is missing");
  return body[key];
}

}  // namespace

void check_request_size(const ServerRequest& request) {
  if (request.body.size() > kRequestBodyLimit)
    throw ApiError(413, "the request body is larger than " + std::to_string(kRequestBodyLimit) + " bytes");
  for (const auto& [key, value] : request.query)
    if (key.size() > kQueryValueLimit || value.size() > kQueryValueLimit)
      throw ApiError(400, "a query value is longer than " + std::to_string(kQueryValueLimit) + " characters");
}

Json body_of(const ServerRequest& request) {
  // The last argument turns exceptions off: text that is not JSON comes back as a discarded value,
  // tested next.
  Json body = Json::parse(request.body, nullptr, false);
  if (body.is_discarded() || !body.is_object()) throw ApiError(400, "the request body must be a JSON object");
  return body;
}

long long integer_field(const Json& body, const char* key, long long low, long long high) {
  const Json& value = field(body, key);
  // The type is tested before get, which would quietly cut a fraction off; 3.0 is refused too,
  // since it parses as a floating-point number.
  if (!value.is_number_integer() || value.get<long long>() < low || value.get<long long>() > high)
    throw ApiError(400, std::string("\"") + key + "\" must be an integer from " + std::to_string(low) + " to " +
                            std::to_string(high));
  return value.get<long long>();
}

double number_field(const Json& body, const char* key) {
  try {
    return number_from_json(field(body, key));
  } catch (const std::invalid_argument& e) {
    throw ApiError(400, std::string("\"") + key + "\": " + e.what());
  }
}

std::string text_field(const Json& body, const char* key) {
  const Json& value = field(body, key);
  if (!value.is_string()) throw ApiError(400, std::string("\"") + key + "\" must be a text");
  return value.get<std::string>();
}

bool boolean_field(const Json& body, const char* key) {
  const Json& value = field(body, key);
  if (!value.is_boolean()) throw ApiError(400, std::string("\"") + key + "\" must be true or false");
  return value.get<bool>();
}

bool has_query(const ServerRequest& request, const char* key) { return request.query.count(key) != 0; }

namespace {

// The key must be present, so callers ask has_query first: the result of find is used unchecked.
const std::string& query_value(const ServerRequest& request, const char* key) {
  return request.query.find(key)->second;
}

PictureFormat format_of(const ServerRequest& request) {
  const std::string format = has_query(request, "format") ? query_value(request, "format") : "png";
  if (format == "png") return PictureFormat::Png;
  if (format == "webp") return PictureFormat::WebP;
  throw ApiError(400, "query \"format\" must be png or webp");
}

}  // namespace

long long query_integer(const ServerRequest& request, const char* key, long long fallback, long long low,
                        long long high) {
  if (!has_query(request, key)) return fallback;
  const std::string& value = query_value(request, key);
  // Counts the characters stoll took: for "12abc" it is 2 of 5, so the value is refused, not read
  // as 12. Text that is no number, or too large for long long, throws and ends as 0.
  std::size_t used = 0;
  long long parsed = 0;
  try {
    parsed = std::stoll(value, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != value.size() || parsed < low || parsed > high)
    throw ApiError(400, std::string("query \"") + key + "\" must be an integer from " + std::to_string(low) + " to " +
                            std::to_string(high));
  return parsed;
}

// A page smaller than the panel is sent the panel's own pictures, which it shows smaller.
double scale_of(const ServerRequest& request) {
  if (!has_query(request, "scale")) return 1;
  const std::string& text = query_value(request, "scale");
  std::size_t used = 0;
  double scale = 0;
  try {
    scale = std::stod(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  // Written as a negated range so that "nan", which stod accepts, is refused: every comparison
  // with it is false.
  if (used == 0 || used != text.size() || !(scale >= 1 && scale <= kMaxPanelScale))
    throw ApiError(400, "query \"scale\" must be a number from 1 to " + std::to_string(int(kMaxPanelScale)));
  // With a step of 0.25, 1.3 is 5.2 steps, rounded to 5, giving 1.25; 1.4 is 5.6 steps, giving
  // 1.5.
  return std::round(scale / kPageScaleStep) * kPageScaleStep;
}

PictureRequest picture_request(const ServerRequest& request) {
  // The upper bound is that of long long, and negatives are refused, so the conversion to unsigned
  // changes no value.
  return {std::uint64_t(query_integer(request, "since", 0, 0, std::numeric_limits<long long>::max())),
          format_of(request), scale_of(request)};
}

// A request's target read into its decoded path and query: escapes good and
// broken, a NUL, '+', repeated keys and empty pairs. The target's length is
// bounded before it is read, by the bytes a request's head may take
// (server_limits_test.cpp); a query value's by the routes (workbench_bad_request_test.cpp).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/serve/request_target.h"

namespace {

using Query = std::vector<std::pair<std::string, std::string>>;

// Holds one expected result as plain values. The query is a vector, so a case checks the order of
// the pairs and their repeats as well as their contents.
struct Read {
  std::string path;
  Query query;
};

// The target is a std::string, not a C string, because the raw NUL cases carry a byte at which a C
// string would end.
struct TargetCase {
  const char* what;
  std::string target;
  std::optional<Read> read;  // none: refused
};

// The query in the order it was read: a repeated key's values in the target's order.
Query query_of(const RequestTarget& target) { return {target.query.begin(), target.query.end()}; }

// The cases fix the order of the work: the target is split at its raw '?', '&' and '=' and only
// then decoded, once. In "/p?a%3Db=c%26d" the raw '=' divides the pair, so the escaped ones end up
// inside the key "a=b" and the value "c&d". In "/%252e" the "%25" becomes '%' and the "2e" after
// it is left alone, giving "/%2e" and not "/.".
TEST(RequestTarget, IsReadIntoItsDecodedPathAndQueryOrRefused) {
  // The raw NUL cases give their length, 4 and 6 bytes. Without it the string would end before the
  // NUL, and "/a" would be read as a good target.
  const std::vector<TargetCase> cases = {
      {"a plain path", "/api/panel", Read{"/api/panel", {}}},
      {"the root", "/", Read{"/", {}}},
      {"a query", "/api/hover?x=1&y=2", Read{"/api/hover", {{"x", "1"}, {"y", "2"}}}},
      {"an escape in the path", "/a%20b", Read{"/a b", {}}},
      {"escapes in either case", "/%2f%2F%7e", Read{"///~", {}}},
      {"an escaped dot-dot and slash", "/%2e%2e%2fREADME.md", Read{"/../README.md", {}}},
      {"an escaped percent, decoded once", "/%252e", Read{"/%2e", {}}},
      {"an escaped '?' stays in the path", "/a%3Fb=c", Read{"/a?b=c", {}}},
      {"escapes in a key and a value", "/p?a%3Db=c%26d", Read{"/p", {{"a=b", "c&d"}}}},
      {"'+' in the path is a plus", "/a+b", Read{"/a+b", {}}},
      {"'+' in the query is a space", "/p?a+b=c+d", Read{"/p", {{"a b", "c d"}}}},
      {"an escaped '+' in the query is a plus", "/p?a=%2B1", Read{"/p", {{"a", "+1"}}}},
      {"a repeated key keeps each value in order", "/p?a=2&b=1&a=1", Read{"/p", {{"a", "2"}, {"a", "1"}, {"b", "1"}}}},
      {"empty pairs are skipped", "/p?&&a=1&&", Read{"/p", {{"a", "1"}}}},
      {"an empty query", "/p?", Read{"/p", {}}},
      {"a key without a value", "/p?a&b=", Read{"/p", {{"a", ""}, {"b", ""}}}},
      {"a value without a key", "/p?=1", Read{"/p", {{"", "1"}}}},
      {"a second '?' is the query's", "/p?a?b=c", Read{"/p", {{"a?b", "c"}}}},
      {"'=' in a value", "/p?a=b=c", Read{"/p", {{"a", "b=c"}}}},
      {"no target", "", std::nullopt},
      {"a relative path", "api/panel", std::nullopt},
      {"an absolute address", "http://127.0.0.1/api/panel", std::nullopt},
      {"the asterisk", "*", std::nullopt},
      {"a lone percent", "/a%", std::nullopt},
      {"one hex digit at the end", "/a%2", std::nullopt},
      {"one hex digit before more", "/a%2/b", std::nullopt},
      {"no hex digits", "/a%zz", std::nullopt},
      {"a second digit that is no hex", "/a%2g", std::nullopt},
      {"a sign where a digit should be", "/a%+1", std::nullopt},
      {"a broken escape in a key", "/p?a%=1", std::nullopt},
      {"a broken escape in a value", "/p?a=%G1", std::nullopt},
      {"a broken escape after good pairs", "/p?a=1&b=%", std::nullopt},
      {"NUL in the path", "/a%00b", std::nullopt},
      {"NUL in a key", "/p?%00=1", std::nullopt},
      {"NUL in a value", "/p?a=%00", std::nullopt},
      {"a raw NUL", std::string("/a\0b", 4), std::nullopt},
      {"a raw NUL in the query", std::string("/p?a=\0", 6), std::nullopt},
  };
  for (const TargetCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<RequestTarget> read = read_request_target(c.target);
    // Fatal, because the comparisons below dereference both optionals and need them to agree. It
    // ends the whole test, so later cases do not run after a mismatch here.
    ASSERT_EQ(read.has_value(), c.read.has_value()) << c.target;
    // Both sides are empty here, so the refusal was the expected one and there is nothing to
    // compare.
    if (!read) continue;
    EXPECT_EQ(read->path, c.read->path);
    // The pairs come grouped by key, not in the target's order: "a=2&b=1&a=1" gives a=2, a=1, b=1.
    // Only the values of one key keep the order they were sent in.
    EXPECT_EQ(query_of(*read), c.read->query);
  }
}

}  // namespace

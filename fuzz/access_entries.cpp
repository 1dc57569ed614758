/*
 * Turns arbitrary bytes into inputs for the readers behind the server's access control and aborts
 * when a result breaks a rule that should hold for any input. The entry at the end copies the
 * bytes into a string and hands it to one of four checks, which cut it into lines where they need
 * several fields. A refusal by the reader simply returns. The views passed around point into that
 * one string, so it must outlive the check.
 */
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_entries.h"
#include "host/access/access_key.h"
#include "host/access/host_name.h"
#include "host/access/keys_file.h"
#include "host/access/origin_check.h"
#include "host/access/request_credentials.h"

namespace {

// The copy gives fprintf the terminating zero a view lacks; at most 200 bytes are printed, fewer
// if the input holds a zero byte.
[[noreturn]] void fault(const char* what, std::string_view input) {
  std::fprintf(stderr, "fuzz_access_request: %s: %.200s\n", what, std::string(input).c_str());
  std::abort();
}

// Empty lines are kept because position decides a line's meaning, but a final newline adds none:
// "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  return lines;
}

// Compares addresses, not text, to show that the part was cut from the whole. An empty part passes
// wherever it points.
bool within(std::string_view part, std::string_view whole) {
  return part.empty() || (part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size());
}

void keys_file(std::string_view text) {
  // Only KeysFileError counts as a refusal; another exception escapes and ends the run.
  try {
    const StoredKeys stored = parse_keys_text(text, "keys.json");
    for (const std::optional<std::string>& key : stored)
      if (key && !is_access_key_text(*key)) fault("a keys file gave what is no key", text);
  } catch (const KeysFileError&) {
  }
}

// Lines: the Authorization, the link's key, then Cookie headers.
void credentials(std::string_view text) {
  const std::vector<std::string_view> lines = lines_of(text);
  CredentialFields fields;
  // An empty line leaves its field unset, so inputs can also stand for a request without an
  // Authorization or without a link key.
  if (!lines.empty() && !lines[0].empty()) fields.authorization = lines[0];
  if (lines.size() > 1 && !lines[1].empty()) fields.link_key = lines[1];
  if (lines.size() > 2) fields.cookies = std::span(lines).subspan(2);
  const std::optional<PresentedKey> presented = presented_key(fields, "gaugehost_key_8080");
  if (presented && !presented->key.empty() && std::string_view(text).find(presented->key) == std::string_view::npos)
    fault("a key that was not presented", text);
  for (const std::string_view header : fields.cookies)
    if (const std::optional<std::string_view> value = cookie_value(header, "gaugehost_key_8080"))
      if (!within(*value, header)) fault("a cookie outside its header", text);
}

// Lines: a Host, an Origin.
void host_and_origin(std::string_view text) {
  const std::vector<std::string_view> lines = lines_of(text);
  const std::optional<HostName> host = read_host_name(lines.empty() ? "" : lines[0]);
  // An accepted host must survive being written out and read again, with its port compared
  // separately.
  if (host) {
    const std::optional<HostName> again = read_host_name(host->text());
    if (!again || !again->same_host(*host) || again->port != host->port) fault("a host that does not read back", text);
  }
  if (lines.size() > 1) {
    read_origin(lines[1]);
    if (host) origin_refusal(lines[1], *host, {});
  }
}

void address(std::string_view target) {
  // The result must stay on this server: browsers take "//name" or "/\name" as another host, so
  // the second character is checked too.
  const std::string out = address_without_key(target);
  if (out.empty() || out[0] != '/' || (out.size() > 1 && (out[1] == '/' || out[1] == '\\')))
    fault("an address of another server", target);
  // Bytes from 128 up are caught either way: by c <= ' ' where char is signed and they are
  // negative, by c >= 127 where it is not.
  for (const char c : out)
    if (c <= ' ' || c == '"' || c == '\'' || c == '<' || c == '>' || c == '\\' || c == ';' || c == '#' || c >= 127)
      fault("an address with a character left as it was", target);
}

}  // namespace

// The first byte picks the reader: 0 a keys file's text, 1 the credentials, 2
// a Host and an Origin, 3 a target whose key is taken out; the rest is its input.
void fuzz_access_request(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return;
  const std::string text(bytes.begin() + 1, bytes.end());
  // The digits '0' to '3' pick the cases of the same number, as '2' is 50 and 50 % 4 is 2.
  switch (bytes[0] % 4) {
    case 0: return keys_file(text);
    case 1: return credentials(text);
    case 2: return host_and_origin(text);
    default: return address(text);
  }
}

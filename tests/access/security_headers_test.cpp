// Every answer's security headers, and the page's files keeping to the
// policy: scripts and styles from files of their own, no handler in the
// markup, nothing from another server.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>

#include "host/access/security_headers.h"

namespace {

namespace fs = std::filesystem;

// Tests the headers an answer carries, and that the files in WEB_FOLDER obey the policy among
// them. fields_of gathers the headers for one host into a map by name, where a repeated name would
// keep its last value; the first test checks these fields, the second the policy's exact text and
// what it says without a usable host. The last test searches the files' text for things that
// policy would block, so a change to the policy calls for a look at the patterns too.
std::map<std::string, std::string> fields_of(const char* host) {
  std::map<std::string, std::string> fields;
  for (const HeaderField& field : security_headers(read_host_name(host))) fields[std::string(field.name)] = field.value;
  return fields;
}

TEST(SecurityHeaders, EveryAnswerForbidsGuessingTypesAndSendingTheAddressOnAndIsNeverCached) {
  const std::map<std::string, std::string> fields = fields_of("localhost:8080");
  // at() throws for a header that is not there, which fails the test just as a wrong value does.
  EXPECT_EQ(fields.at("X-Content-Type-Options"), "nosniff");
  EXPECT_EQ(fields.at("Referrer-Policy"), "no-referrer");
  EXPECT_EQ(fields.at("Content-Security-Policy"), content_security_policy(read_host_name("localhost:8080")));
  EXPECT_EQ(fields.at("Cache-Control"), "no-store");
}

TEST(SecurityHeaders, ThePolicyLetsThePagesReachThisServerAloneAndBeFramedByNone) {
  // The WebSocket addresses are spelled out with host and port because not every browser counts
  // them under 'self'.
  EXPECT_EQ(content_security_policy(read_host_name("192.168.1.20:8080")),
            "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self' data:; "
            "connect-src 'self' ws://192.168.1.20:8080 wss://192.168.1.20:8080; base-uri 'none'; form-action 'none'; "
            "frame-ancestors 'none'");
  // No IPv6 address, which a policy cannot name, and no host before the host check.
  EXPECT_THAT(content_security_policy(read_host_name("[::1]:8080")), testing::HasSubstr("connect-src 'self';"));
  EXPECT_THAT(content_security_policy(std::nullopt), testing::HasSubstr("connect-src 'self';"));
}

std::string text_of(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SecurityHeaders, ThePagesFilesKeepToThePolicy) {
  struct Rule {
    const char* extension;
    const char* pattern;
    const char* why;
  };
  // The negative lookaheads let the allowed form through: a script tag with src= and
  // url("data:...") do not match, while a script tag without it and url(a.png) do.
  const Rule rules[] = {
      {".html", "<script(?![^>]*\\bsrc=)", "a script in the page itself (script-src 'self')"},
      {".html", "<style", "a style in the page itself (style-src 'self')"},
      {".html", "\\sstyle=", "a style attribute (style-src 'self')"},
      {".html", "\\son[a-z]+=", "a handler in the markup (script-src 'self')"},
      {".html", "(src|href)=\"(https?:)?//", "a file of another server"},
      {".html", "<(iframe|object|embed|form)", "a frame, object or form (default-src 'none', form-action 'none')"},
      {".js", "\\beval\\(|new Function\\(|setTimeout\\('", "code from text (no 'unsafe-eval')"},
      {".js", "setAttribute\\('style'|\\.innerHTML\\s*=", "a style or markup set from text"},
      {".js", "(import|fetch|WebSocket)\\s*\\(?\\s*['\"`](https?:|wss?:)?//", "another server reached"},
      {".js", "createObjectURL", "a blob: URL (img-src 'self' data:)"},
      {".css", "url\\((?!\"?data:)", "a file of a style (default-src 'none')"},
      {".css", "@import", "a file of a style (default-src 'none')"},
  };
  int files = 0;
  for (const auto& entry : fs::directory_iterator(WEB_FOLDER)) {
    const std::string extension = entry.path().extension().string();
    const std::string text = text_of(entry.path());
    ++files;
    for (const Rule& rule : rules) {
      // A pattern is tried only on files of its own extension; the others are counted but not
      // searched.
      if (extension != rule.extension) continue;
      EXPECT_FALSE(std::regex_search(text, std::regex(rule.pattern))) << entry.path().filename() << " has " << rule.why;
    }
  }
  // With an empty folder the loop would pass having checked nothing, so at least 6 entries must
  // have been seen.
  EXPECT_GT(files, 5);
}

}  // namespace

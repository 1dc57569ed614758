#pragma once
// The conformance runner's checks: each failed check prints one line naming the
// gauge, the case, the place and what differed; the runner counts the rest.
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

class Checks {
 public:
  // Names what the following checks are about, until the returned note ends.
  class Note {
   public:
    Note(Checks& checks, std::string text) : checks_(checks) { checks_.notes_.push_back(std::move(text)); }
    ~Note() { checks_.notes_.pop_back(); }
    Note(const Note&) = delete;
    Note& operator=(const Note&) = delete;

   private:
    Checks& checks_;
  };

  Note note(std::string text) { return Note(*this, std::move(text)); }

  bool that(bool ok, const char* expression, const char* file, int line, const std::string& detail = {});

  template <typename Actual, typename Expected>
  bool equal(const Actual& actual, const Expected& expected, const char* expression, const char* file, int line) {
    const bool ok = actual == expected;
    return that(ok, expression, file, line, ok ? std::string() : "got " + describe(actual) + ", want " + describe(expected));
  }

  bool close_to(double actual, double expected, double tolerance, const char* expression, const char* file, int line) {
    const bool ok = std::fabs(actual - expected) <= tolerance;
    return that(ok, expression, file, line,
                ok ? std::string() : "got " + describe(actual) + ", want " + describe(expected) + " within " + describe(tolerance));
  }

  // A failure that is no comparison, such as an exception.
  void fail(const std::string& what);

  int passed() const { return passed_; }
  int failed() const { return failed_; }

  template <typename T>
  static std::string describe(const T& value) {
    std::ostringstream text;
    text.precision(17);
    text << value;
    return text.str();
  }
  static std::string describe(const std::string& value) { return "\"" + value + "\""; }
  static std::string describe(const char* value) { return describe(std::string(value)); }
  template <typename T>
  static std::string describe(const std::vector<T>& values) {
    std::string text = "[";
    for (std::size_t i = 0; i < values.size(); ++i) text += (i ? ", " : "") + describe(values[i]);
    return text + "]";
  }

 private:
  std::string where() const;

  std::vector<std::string> notes_;
  int passed_ = 0;
  int failed_ = 0;
};

// Inside a case, where `checks` names the runner's Checks.
#define CHECK(condition) checks.that(bool(condition), #condition, __FILE__, __LINE__)
#define CHECK_EQ(actual, expected) checks.equal((actual), (expected), #actual " == " #expected, __FILE__, __LINE__)
#define CHECK_NEAR(actual, expected, tolerance) \
  checks.close_to((actual), (expected), (tolerance), #actual " near " #expected, __FILE__, __LINE__)

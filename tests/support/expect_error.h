#pragma once
// What a test expects a call to throw. Each takes the error of type E that the
// call throws, or fails the test, at the line that expected it and saying what
// happened instead, when the call returns. An error of another type goes on,
// as out of any test.
//
//   expect_error<PanelFileError>([&] { read_panel_file(path); }, "is missing", "the panel was read");
//   if (const auto e = thrown<ModuleError>([&] { host.load(path); }, "loaded")) EXPECT_EQ(e->record(), "file");
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

// The E that `call` threw; none, and the test failed saying `instead`, when it returned.
// (The caller's file and line come as default arguments.)
template <typename E, typename Call>
std::optional<E> thrown(Call&& call, std::string_view instead = "it returned", const char* file = __builtin_FILE(),
                        int line = __builtin_LINE()) {
  try {
    std::forward<Call>(call)();
  } catch (const E& error) {
    return error;
  }
  ADD_FAILURE_AT(file, line) << "nothing was thrown: " << instead;
  return std::nullopt;
}

// The message of the E that `call` threw; empty, and the test failed, when it returned.
template <typename E, typename Call>
std::string thrown_message(Call&& call, std::string_view instead = "it returned", const char* file = __builtin_FILE(),
                           int line = __builtin_LINE()) {
  const std::optional<E> error = thrown<E>(std::forward<Call>(call), instead, file, line);
  return error ? std::string(error->what()) : std::string();
}

// Expects `call` to throw an E whose message holds `part`.
template <typename E, typename Call>
void expect_error(Call&& call, std::string_view part, std::string_view instead = "it returned",
                  const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
  const std::optional<E> error = thrown<E>(std::forward<Call>(call), instead, file, line);
  if (error && std::string_view(error->what()).find(part) == std::string_view::npos)
    ADD_FAILURE_AT(file, line) << "the error does not say \"" << part << "\": " << error->what();
}

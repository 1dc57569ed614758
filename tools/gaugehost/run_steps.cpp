/*
 * Turns the text of run steps into typed actions. StepOptions takes the command-line options and,
 * once they are parsed, steps() either sends the --step texts through parse_run_steps or builds a
 * single update step. Each text is split into words, and the first word picks the action and its
 * checks. Bad input throws CLI::ValidationError, so a caller gets the full list or none.
 */
#include "tools/gaugehost/run_steps.h"

#include <CLI/CLI.hpp>

#include <limits>
#include <sstream>

#include "host/run/host.h"
#include "tools/gaugehost/finite_number.h"
#include "tools/gaugehost/settings.h"

namespace {

// Being noreturn lets parse_run_step end a branch with this call and no return value.
[[noreturn]] void refuse(const std::string& text, const std::string& why) {
  throw CLI::ValidationError("--step", "'" + text + "': " + why);
}

// A whole word as a number of the given kind (decimal or 0x hexadecimal).
template <typename Number>
bool read_number(const std::string& word, Number& out) {
  try {
    std::size_t used = 0;
    // Base 0 takes the base from the prefix, so "0x10" reads as 16. For "12x" two of three
    // characters are used, and the word is refused below.
    const long long value = std::stoll(word, &used, 0);
    // The range is tested in the wide type before narrowing: for a 32-bit unsigned target, -1 is
    // refused and not wrapped.
    if (used != word.size() || value < std::numeric_limits<Number>::min() || value > std::numeric_limits<Number>::max())
      return false;
    out = Number(value);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

RunStep parse_run_step(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  // Splits at whitespace, so "set 5 = 3" makes four words and is refused.
  for (std::string word; in >> word;) words.push_back(word);
  if (words.empty()) refuse(text, "empty step");
  const std::string& verb = words[0];
  if (verb == "update") {
    UpdateStep step;
    if (words.size() > 2) refuse(text, "expected \"update [N]\"");
    // A bare "update" keeps the default of one round, and 0 is accepted.
    if (words.size() == 2 && (!read_number(words[1], step.rounds) || step.rounds < 0 || step.rounds > kMaxRunUpdates))
      refuse(text, "the number of updates must be 0 to 1000000");
    return {text, step};
  }
  if (verb == "set") {
    if (words.size() != 2) refuse(text, "expected \"set ID=VALUE\"");
    // The error is caught and thrown again so that the message quotes the whole step.
    try {
      const Setting setting = parse_setting(words[1]);
      return {text, SetStep{setting.id, setting.value}};
    } catch (const CLI::ValidationError&) {
      refuse(text, "expected \"set ID=VALUE\" with a variable id and a number");
    }
  }
  if (verb == "click") {
    ClickStep step{0, 0, kMouseLeftSingle};
    if (words.size() < 3 || words.size() > 4) refuse(text, "expected \"click X Y [FLAGS]\"");
    if (!read_number(words[1], step.x) || !read_number(words[2], step.y)) refuse(text, "X and Y must be integers");
    if (words.size() == 4 && !read_number(words[3], step.flags)) refuse(text, "FLAGS must be a 32-bit number");
    return {text, step};
  }
  if (verb == "hold") {
    HoldStep step;
    if (words.size() != 4) refuse(text, "expected \"hold X Y SECONDS\"");
    if (!read_number(words[1], step.x) || !read_number(words[2], step.y)) refuse(text, "X and Y must be integers");
    try {
      std::size_t used = 0;
      step.seconds = std::stod(words[3], &used);
      // The negated range test also refuses NaN, for which both comparisons are false. The throw
      // lands in the catch below, giving one message for every bad number.
      if (used != words[3].size() || !(step.seconds >= 0 && step.seconds <= 3600)) throw std::out_of_range("seconds");
    } catch (const std::exception&) {
      refuse(text, "SECONDS must be a number from 0 to 3600");
    }
    return {text, step};
  }
  refuse(text, "unknown step '" + verb + "'; expected update, set, click or hold");
}

std::vector<RunStep> parse_run_steps(const std::vector<std::string>& texts) {
  if (texts.size() > kMaxRunSteps)
    throw CLI::ValidationError("--step", "at most " + std::to_string(kMaxRunSteps) + " steps, got " + std::to_string(texts.size()));
  std::vector<RunStep> steps;
  long long updates = 0;
  for (const std::string& text : texts) {
    steps.push_back(parse_run_step(text));
    // The limit covers the sum as well as each step: 600000 followed by 500000 is refused at the
    // second.
    if (const auto* update = std::get_if<UpdateStep>(&steps.back().action)) updates += update->rounds;
    if (updates > kMaxRunUpdates)
      throw CLI::ValidationError("--step", "the steps run more than " + std::to_string(kMaxRunUpdates) + " updates in all");
  }
  return steps;
}

StepOptions::StepOptions(CLI::App& command, const std::string& updates_help, const std::string& step_help) {
  updates_option_ = command.add_option("--updates", updates_, updates_help)->check(FiniteNumber(0, kMaxRunUpdates));
  // Each --step takes exactly one value; otherwise a list option could swallow the arguments after
  // it.
  command.add_option("--step", texts_, step_help)->allow_extra_args(false)->excludes(updates_option_);
}

std::vector<RunStep> StepOptions::steps(int default_updates) const {
  if (!texts_.empty()) return parse_run_steps(texts_);
  // The count tells an explicit --updates 0 from an option not given, as updates_ is 0 in both
  // cases.
  const int rounds = updates_option_->count() == 0 ? default_updates : updates_;
  return {{"update " + std::to_string(rounds), UpdateStep{rounds}}};
}

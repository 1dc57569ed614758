/*
 * Settles a variable's source by testing claims in order of strength: a sweep, a flight, a setting
 * the feed has not yet overwritten, and then the feed itself.
 */
#include "host/workbench/variable_sources.h"

#include <algorithm>

const char* variable_source_name(VariableSource source) {
  switch (source) {
    case VariableSource::Fed: return "fed";
    case VariableSource::Held: return "held";
    case VariableSource::Unfed: return "unfed";
    case VariableSource::Set: return "set";
  }
  return "unfed";
}

VariableSource source_of(std::uint32_t id, const VariableSourcing& s) {
  if (s.swept == id) return VariableSource::Set;
  if (s.flown != nullptr &&
      std::any_of(s.flown->begin(), s.flown->end(), [id](const RecordedVariable& v) { return v.id == id; }))
    return VariableSource::Set;
  std::optional<std::uint64_t> set_at;  // the feed's records applied when the page set it
  if (s.set_by_page != nullptr)
    if (const auto found = s.set_by_page->find(id); found != s.set_by_page->end()) set_at = found->second;
  // The feed drives a variable only if it both carries it and has sent it.
  if (s.feed != nullptr && s.carried != nullptr && s.carried->count(id) != 0 &&
      std::find(s.feed->fed.begin(), s.feed->fed.end(), id) != s.feed->fed.end()) {
    // Set at 12 records, the variable is Set while 12 are applied, and Held or Fed at 13. An empty
    // set_at equals no count.
    if (set_at == s.feed->applied) return VariableSource::Set;  // no record over it yet
    return s.feed->state == FeedStatus::State::Lost ? VariableSource::Held : VariableSource::Fed;
  }
  // With no feed driving the variable, nothing overwrites a setting, so it lasts whatever its
  // count.
  return set_at ? VariableSource::Set : VariableSource::Unfed;
}

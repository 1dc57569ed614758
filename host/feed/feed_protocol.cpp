/*
 * Turns a generic protocol file's XML into the separators and the ordered variables of each
 * direction. The path goes from reading the text, through finding the sides in the document, to a
 * SideReader that checks one side chunk by chunk and looks each name up in the catalogue. The
 * first fault found ends the reading with a FeedProtocolError, so a caller gets a fully checked
 * protocol or none.
 */
#include "host/feed/feed_protocol.h"

#include <pugixml.hpp>

#include <iterator>
#include <set>
#include <string_view>

#include "host/inspect/bounded_file.h"
#include "host/run/simulation_catalogue.h"

namespace {

// A separator as the simulator reads it: a keyword, or text with backslash escapes.
std::string separator(std::string_view text) {
  // A keyword counts only as the whole text; "tab" inside a longer separator is taken letter by
  // letter.
  if (text == "newline") return "\n";
  if (text == "tab") return "\t";
  if (text == "formfeed") return "\f";
  if (text == "carriagereturn") return "\r";
  if (text == "verticaltab") return "\v";
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A backslash that ends the text has nothing to escape and stands for itself.
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    switch (text[++i]) {
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case 'f': out += '\f'; break;
      case 'v': out += '\v'; break;
      // Any other escaped character stands for itself, so a doubled backslash gives one backslash.
      default: out += text[i]; break;
    }
  }
  return out;
}

// Reads and checks one side, putting the file and the side's tag before each message. It keeps a
// reference to origin, so it must not outlive that string; the parser uses it only as a temporary.
class SideReader {
 public:
  SideReader(const std::string& origin, const char* side) : origin_(origin), side_(side) {}

  // Must not return: the checks in read() have no other way out, and the use of variable->id after
  // the null check relies on it.
  [[noreturn]] void fail(const std::string& what) const {
    throw FeedProtocolError(origin_ + ": <" + side_ + ">: " + what);
  }

  FeedProtocolSide read(const pugi::xml_node& node) const {
    // pugixml gives an empty string for a missing element, so a side without <binary_mode> counts
    // as text.
    if (std::string_view(node.child_value("binary_mode")) == "true")
      fail("binary mode is not read; the host reads text records");
    FeedProtocolSide side;
    side.var_separator = separator(node.child_value("var_separator"));
    side.line_separator = separator(node.child_value("line_separator"));
    // parse_feed_record searches for this separator, and an empty one would match at the start of
    // any line without moving on.
    if (side.var_separator.empty()) fail("no <var_separator>: the fields would run together");
    const auto chunks = node.children("chunk");
    // Counted before the loop, so an oversized side is refused before any name is looked up.
    if (std::size_t(std::distance(chunks.begin(), chunks.end())) > kFeedProtocolMaxFields)
      fail("more than " + std::to_string(kFeedProtocolMaxFields) + " chunks");
    std::set<std::string> names;
    std::size_t number = 0;
    for (const pugi::xml_node& chunk : chunks) {
      const std::string at = "chunk " + std::to_string(++number);
      const std::string name = chunk.child_value("name");
      if (std::string_view(chunk.child_value("node")).empty())
        fail(at + " (\"" + name + "\") has no <node>: a constant chunk carries no variable");
      if (std::string_view(chunk.child_value("type")) == "string")
        fail(at + " (\"" + name + "\") is of type string; a variable is a number");
      const CatalogueVariable* variable = find_catalogue_variable(name);
      if (variable == nullptr)
        fail(at + ": \"" + name + "\" names no simulation variable (README, Simulation variables)");
      // The set belongs to this one side, so a variable may be carried by both output and input.
      if (!names.insert(name).second) fail(at + ": \"" + name + "\" is carried twice");
      // File order is kept, since a record's values are matched to fields by position alone.
      side.fields.push_back({name, variable->id});
    }
    if (side.fields.empty()) fail("no <chunk>");
    return side;
  }

 private:
  const std::string& origin_;
  const char* side_;
};

}  // namespace

FeedProtocol parse_feed_protocol(const std::string& text, const std::string& origin) {
  pugi::xml_document document;
  const pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size());
  if (!parsed)
    throw FeedProtocolError(origin + ": not well-formed XML at byte " + std::to_string(parsed.offset) + " (" +
                            parsed.description() + ")");
  // A missing element yields a null node whose children are null too, so one test covers both
  // levels.
  const pugi::xml_node generic = document.child("PropertyList").child("generic");
  if (!generic) throw FeedProtocolError(origin + ": no <PropertyList><generic>: not a generic protocol file");
  const pugi::xml_node output = generic.child("output");
  if (!output) throw FeedProtocolError(origin + ": no <output>: the simulator would send the host nothing");
  FeedProtocol protocol;
  protocol.source = origin;
  protocol.output = SideReader(origin, "output").read(output);
  // Without <input> the side keeps its empty field list; an <input> that is there must pass the
  // same checks as the output, so one without chunks is an error.
  if (const pugi::xml_node input = generic.child("input")) protocol.input = SideReader(origin, "input").read(input);
  return protocol;
}

FeedProtocol read_feed_protocol(const std::string& path) {
  // Only the reading error is reworded here. Errors from the parser already name the path and pass
  // through as they are.
  try {
    return parse_feed_protocol(read_bounded_text_file(path, kFeedProtocolMaxBytes), path);
  } catch (const FileReadError& e) {
    throw FeedProtocolError(path + ": " + e.what());
  }
}

// The host's own simulation: the catalogue that names its variables and key
// events, the model that answers key events, and a route that sends them to a
// simulator outside instead.
#include "host/run/simulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"

namespace {

TEST(SimulationCatalogue, NamesEachVariableAndKeyEventOnceAndPlainly) {
  // Both loops share these two sets, so a key event may not reuse the id or name of a variable
  // either. Inserting a duplicate returns false in second, which fails the check.
  std::set<std::uint32_t> ids;
  std::set<std::string_view> names;
  const auto plain = [](std::string_view name) {
    // The empty check comes first because front() needs a character. The cast is needed because
    // isalpha is undefined for negative char values. Names such as 2nd_radio or Bank would fail,
    // the first for its digit and the second for its capital.
    return !name.empty() && name.find_first_not_of("abcdefghijklmnopqrstuvwxyz_0123456789") == std::string_view::npos &&
           std::isalpha(static_cast<unsigned char>(name.front()));
  };
  for (const CatalogueVariable& v : catalogue_variables()) {
    EXPECT_TRUE(ids.insert(v.id).second) << v.id;
    EXPECT_TRUE(names.insert(v.name).second) << v.name;
    EXPECT_TRUE(plain(v.name)) << v.name;
    EXPECT_FALSE(v.unit.empty() || v.shown.empty() || v.model.empty()) << v.name;
    EXPECT_LT(v.low, v.high) << v.name;
  }
  for (const CatalogueKeyEvent& e : catalogue_key_events()) {
    EXPECT_TRUE(ids.insert(e.id).second) << e.id;
    EXPECT_TRUE(names.insert(e.name).second) << e.name;
    EXPECT_TRUE(plain(e.name)) << e.name;
  }
  EXPECT_EQ(find_catalogue_variable("selected_altitude")->id, 109u);
  // Lookup works by name or by id, and either form answers an unknown key with a null pointer, so
  // callers must check before they use the result.
  EXPECT_EQ(find_catalogue_variable(std::string_view("airspeed")), nullptr);
  EXPECT_EQ(find_catalogue_variable(4242), nullptr);
}

// The README's tables are the catalogue's, row for row: the documentation
// cannot drift from what the host models.
TEST(SimulationCatalogue, TheReadmeListsItAsItIs) {
  // Fatal, so that a missing README gives one clear failure and not one for each row.
  ASSERT_TRUE(std::filesystem::is_regular_file(README_PATH)) << README_PATH;
  const std::string readme = file_text(README_PATH);
  for (const CatalogueVariable& v : catalogue_variables()) {
    std::ostringstream row;
    row << "| " << v.id << " | `" << v.name << "` | " << v.unit << " | " << v.shown << " | " << v.low << " .. "
        << v.high << " | " << v.model << " |\n";
    EXPECT_NE(readme.find(row.str()), std::string::npos) << "README lacks the row\n" << row.str();
  }
  for (const CatalogueKeyEvent& e : catalogue_key_events()) {
    std::ostringstream row;
    // std::hex stays in force on a stream, so the decimal id has to be written before it; an id of
    // 65536 reads 65536 (0x10000). Each row gets a new stream and so starts in decimal again.
    row << "| " << e.id << " (0x" << std::hex << std::uppercase << e.id << ") | `" << e.name << "` | " << e.value
        << " | " << e.model << " |\n";
    EXPECT_NE(readme.find(row.str()), std::string::npos) << "README lacks the row\n" << row.str();
  }
}

TEST(Simulation, KeyEventsChangeVariablesAsTheModelSays) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    KeyEvent event;
    double selected_before;
    std::vector<VariableChange> changes;
  };
  // Altitude steps are 100: 5000 becomes 5100 or 4900. Stepping down from 50 stops at 0 and does
  // not reach -50. At 99900 going up, at -300 going down, and from a value that is not a number,
  // there is no change at all, as for the unknown event 0x10000. The spoiler event sets two
  // variables to its own value.
  const Case cases[] = {
      {{kSpoilerPositionEvent, 8192}, 0, {{325, 8192}, {327, 8192}}},
      {{kSelectedAltitudeUpEvent, 0}, 5000, {{109, 5100}}},
      {{kSelectedAltitudeDownEvent, 0}, 5000, {{109, 4900}}},
      {{kSelectedAltitudeUpEvent, 0}, 99900, {}},
      {{kSelectedAltitudeDownEvent, 0}, 50, {{109, 0}}},
      {{kSelectedAltitudeDownEvent, 0}, -300, {}},
      {{kSelectedAltitudeUpEvent, 0}, nan, {}},
      {{0x10000, 7}, 5000, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.event.id << " at " << c.selected_before);
    Simulation simulation;
    simulation.set(109, c.selected_before);
    // changes_of only works out the changes, and receive below applies them. Both are checked
    // against the same list, so the two cannot disagree.
    const std::vector<VariableChange> changes = simulation.changes_of(c.event);
    // Fatal, because the loop indexes the expected list by the position of each actual change. The
    // order of the changes therefore counts too.
    ASSERT_EQ(changes.size(), c.changes.size());
    for (std::size_t i = 0; i < changes.size(); ++i) {
      EXPECT_EQ(changes[i].id, c.changes[i].id);
      EXPECT_EQ(changes[i].value, c.changes[i].value);
    }
    simulation.receive(c.event);
    for (const VariableChange& change : c.changes) EXPECT_EQ(simulation.get(change.id), change.value);
    // An event is recorded as received even when it changes nothing.
    ASSERT_EQ(simulation.received().size(), 1u);
  }
}

// A routed event reaches the route, which can work out its changes, and leaves
// the variables for the simulator to report; an empty route brings the model back.
TEST(Simulation, ARouteTakesKeyEventsInsteadOfTheModel) {
  Simulation simulation;
  simulation.set(109, 5000);
  std::vector<std::pair<std::uint32_t, std::vector<VariableChange>>> routed;
  simulation.route_key_events(
      [&](const KeyEvent& event) { routed.emplace_back(event.id, simulation.changes_of(event)); });
  simulation.receive({kSelectedAltitudeUpEvent, 0});
  simulation.receive({kSpoilerPositionEvent, 4096});
  EXPECT_EQ(simulation.get(109), 5000);
  EXPECT_EQ(simulation.get(325), 0);
  ASSERT_EQ(routed.size(), 2u);
  EXPECT_EQ(routed[0].first, kSelectedAltitudeUpEvent);
  ASSERT_EQ(routed[0].second.size(), 1u);
  // The route worked out 5100 from the stored 5000, yet variable 109 itself was still 5000 after
  // the event.
  EXPECT_EQ(routed[0].second[0].value, 5100);
  EXPECT_EQ(routed[1].second.size(), 2u);
  EXPECT_EQ(simulation.received().size(), 2u);

  // A null pointer makes the route empty, which hands later events to the model.
  simulation.route_key_events(nullptr);
  simulation.receive({kSelectedAltitudeUpEvent, 0});
  // One step from 5000 gives 5100. Had the routed event also reached the model, this would be
  // 5200.
  EXPECT_EQ(simulation.get(109), 5100);
  EXPECT_EQ(routed.size(), 2u);
}

}  // namespace

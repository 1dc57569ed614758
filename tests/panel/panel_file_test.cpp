// Panel files the host refuses, each with the file and the entry at fault.
#include <gtest/gtest.h>

#include <filesystem>

#include "host/run/panel.h"
#include "tests/panel/panel_files.h"
#include "tests/support/expect_error.h"
#include "tests/support/scratch_folder.h"

namespace {

const std::string kSpoilers = SPOILERS_MODULE_PATH;

// A hard link to a module file: another name, the same file.
std::string link_to(const std::string& module, const std::string& name) {
  const std::string link = scratch_path(name);
  // create_hard_link fails when the name is taken, so a link from before has to go first. Removing
  // a name that is not there is no error.
  std::filesystem::remove(link);
  // Both names lead to one file while their paths differ, so comparing paths would miss the
  // repeat. Hard links work only within one file system; the scratch folder and the module must
  // share one.
  std::filesystem::create_hard_link(module, link);
  return link;
}

// The entries of that many gauges, each of a module of its own.
std::string many_gauges(int count) {
  // All entries sit at (0, 0) and would overlap, so the expected message about their number also
  // shows that the count is checked before the positions.
  std::string entries;
  for (int i = 0; i < count; ++i)
    entries += (i == 0 ? "" : ", ") + gauge_entry(module_copy(kSpoilers, "spoilers_" + std::to_string(i) + ".gau"),
                                                  "vq4.spoilers", 0, 0);
  return entries;
}

// A second spoiler indicator's module: a panel loads each module file once.
const std::string& second_spoilers() {
  // Copied at the first call and shared by the tests after it, so the path stays the same for the
  // whole process.
  static const std::string copy = module_copy(kSpoilers, "second_spoilers.gau");
  return copy;
}

TEST(PanelFile, ReadsTheFormWithDefaultsAndModulesBesideTheFile) {
  // The first module path is used as the build gives it, the second is rewritten relative to the
  // scratch folder, where form.json is written. Only a reader that starts from the file's folder,
  // not the working directory, finds the second.
  const std::string path = write_panel_file(
      "form.json", "{\"name\": \"Form\", \"size\": [300, 200], \"background\": \"#a0B1c2\", \"gauges\": [" +
                       gauge_entry(kSpoilers, "vq4.spoilers", 1, 2, 30, 40) + ", " +
                       gauge_entry(std::filesystem::relative(second_spoilers(), scratch_folder()).string(),
                                   "vq4.spoilers", 100, 100) +
                       "]}");
  const PanelLayout layout = read_panel_file(path);
  EXPECT_EQ(layout.source, path);
  EXPECT_EQ(layout.name, "Form");
  EXPECT_EQ(layout.width, 300);
  EXPECT_EQ(layout.height, 200);
  // The colour mixes upper and lower case digits on purpose; both are read.
  EXPECT_EQ(layout.background, 0xA0B1C2u);
  EXPECT_EQ(layout.cadence, kDefaultCadence);
  ASSERT_EQ(layout.gauges.size(), 2u);
  EXPECT_EQ(layout.gauges[0].x, 1);
  EXPECT_EQ(layout.gauges[0].y, 2);
  EXPECT_EQ(layout.gauges[0].width, 30);
  EXPECT_EQ(layout.gauges[0].height, 40);
  // The reader loads no module, so a width of 0 stands for "not given" until a Panel fills it in.
  EXPECT_EQ(layout.gauges[1].width, 0) << "the gauge's own size, known once loaded";
  // equivalent compares the files themselves, so the spelling of the resolved path does not
  // matter.
  EXPECT_TRUE(std::filesystem::equivalent(layout.gauges[1].module, second_spoilers())) << "relative to the file's folder";
}

TEST(PanelFile, RefusesABadFileNamingTheFileAndTheEntry) {
  struct Case {
    const char* what;
    std::string json;
    std::string message;  // after the file's path
  };
  // A valid first entry. Put before a faulty one, it shows that the message names gauge 2 and not
  // simply the first.
  const std::string spoilers = gauge_entry(kSpoilers, "vq4.spoilers", 0, 0);
  // A spoiler gauge is 88 x 86. At x 250 it ends at 338, past 300; at (87, 85) it shares exactly
  // one pixel with the gauge at (0, 0), the smallest overlap there is. The colours with a sign, a
  // space or "0x" have the right length but would pass a lenient number parser. The bounds are
  // exceeded by the least in 65 gauges against 64 and a cadence of 241 against 240.
  const Case cases[] = {
      {"bad JSON", "{\"name\": ", ": is no JSON"},
      {"no size", "{\"name\": \"p\", \"background\": \"#000000\", \"gauges\": []}", ": \"size\" is missing"},
      {"no background", "{\"name\": \"p\", \"size\": [10, 10], \"gauges\": []}", ": \"background\" is missing"},
      {"a panel size of zero", panel_json(0, 100, ""), ": \"size\" must be [width, height], positive integers"},
      {"a bad colour", "{\"name\": \"p\", \"size\": [9, 9], \"background\": \"#12345\", \"gauges\": []}",
       ": \"background\" must be a colour \"#RRGGBB\", not \"#12345\""},
      {"a colour with a sign", "{\"name\": \"p\", \"size\": [9, 9], \"background\": \"#-00001\", \"gauges\": []}",
       ": \"background\" must be a colour \"#RRGGBB\", not \"#-00001\""},
      {"a colour with a space", "{\"name\": \"p\", \"size\": [9, 9], \"background\": \"# 12345\", \"gauges\": []}",
       ": \"background\" must be a colour \"#RRGGBB\", not \"# 12345\""},
      {"a colour with 0x", "{\"name\": \"p\", \"size\": [9, 9], \"background\": \"#0x1234\", \"gauges\": []}",
       ": \"background\" must be a colour \"#RRGGBB\", not \"#0x1234\""},
      {"a bad cadence",
       "{\"name\": \"p\", \"size\": [9, 9], \"background\": \"#123456\", \"cadence\": 0, \"gauges\": []}",
       ": \"cadence\" must be updates a second"},
      {"a cadence of a round in a thousand seconds",
       "{\"name\": \"p\", \"size\": [9, 9], \"background\": \"#123456\", \"cadence\": 0.001, \"gauges\": []}",
       ": \"cadence\" must be updates a second, from 1 to 240"},
      {"a cadence too small to tell from nothing",
       "{\"name\": \"p\", \"size\": [9, 9], \"background\": \"#123456\", \"cadence\": 1e-300, \"gauges\": []}",
       ": \"cadence\" must be updates a second, from 1 to 240"},
      {"a cadence past any screen",
       "{\"name\": \"p\", \"size\": [9, 9], \"background\": \"#123456\", \"cadence\": 241, \"gauges\": []}",
       ": \"cadence\" must be updates a second, from 1 to 240"},
      {"a panel of more pixels than the bound", panel_json(30000, 30000, spoilers),
       ": \"size\" holds 900000000 pixels, more than 16777216"},
      {"more gauges than the bound", panel_json(300, 300, many_gauges(65)),
       ": \"gauges\" lists 65 gauges, more than 64"},
      {"one module file twice, through a link to it",
       panel_json(300, 300, spoilers + ", " + gauge_entry(link_to(kSpoilers, "linked_spoilers.gau"), "vq4.spoilers", 100, 0)),
       ": gauge 2 (\"vq4.spoilers\"): loads the module file of gauge 1 (\"vq4.spoilers\") again"},
      {"a missing module", panel_json(300, 300, spoilers + ", " + gauge_entry("missing.gau", "EPR", 100, 100)),
       ": gauge 2 (\"EPR\"): no module file "},
      {"a gauge without a name", panel_json(300, 300, "{\"module\": \"" + kSpoilers + "\", \"position\": [0, 0]}"),
       ": gauge 1: \"gauge\" is missing"},
      {"a bad gauge size", panel_json(300, 300, gauge_entry(kSpoilers, "vq4.spoilers", 0, 0, -4, 10)),
       ": gauge 1 (\"vq4.spoilers\"): \"size\" must be [width, height], positive integers"},
      {"an unknown gauge name", panel_json(300, 300, spoilers + ", " + gauge_entry(second_spoilers(), "EPR", 100, 100)),
       ": gauge 2 (\"EPR\"): the module's gauge is \"vq4.spoilers\""},
      {"a gauge off the panel",
       panel_json(300, 300, spoilers + ", " + gauge_entry(second_spoilers(), "vq4.spoilers", 250, 0)),
       ": gauge 2 (\"vq4.spoilers\"): lies off the panel"},
      {"a scaled gauge off the panel",
       panel_json(300, 300, gauge_entry(kSpoilers, "vq4.spoilers", 0, 0, 88, 301)),
       ": gauge 1 (\"vq4.spoilers\"): lies off the panel"},
      {"a gauge left of the panel", panel_json(300, 300, gauge_entry(kSpoilers, "vq4.spoilers", -1, 0)),
       ": gauge 1 (\"vq4.spoilers\"): lies off the panel"},
      {"two gauges overlapping",
       panel_json(300, 300, spoilers + ", " + gauge_entry(second_spoilers(), "vq4.spoilers", 87, 85)),
       ": gauge 2 (\"vq4.spoilers\"): overlaps gauge 1 (\"vq4.spoilers\")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One file name serves each case in turn; the file is written anew before it is read.
    const std::string path = write_panel_file("refused.json", c.json);
    // The Panel is built inside the call too, because some faults show only with the modules
    // loaded, such as a wrong gauge name or an own size that reaches over the edge.
    const std::string message = thrown_message<PanelFileError>([&] { Panel panel(read_panel_file(path)); }, "not refused");
    // rfind from position 0 matches only at the start, so this tests a prefix. Several expected
    // messages stop early, for instance before the path of a missing module.
    EXPECT_EQ(message.rfind(path + c.message, 0), 0u) << message;
  }
}

// A layout made in the host (a placement that grew the panel) is held to the bounds of a file before a module loads.
TEST(PanelFile, APanelKeepsTheBoundsOfAFileWhateverMadeItsLayout) {
  const auto refusal = [](const PanelLayout& layout) {
    return thrown_message<PanelFileError>([&] { Panel panel(layout); }, "built");
  };
  // No source is set, so the messages name the panel by its name instead of a file.
  PanelLayout layout;
  layout.name = "placed";
  layout.width = 4096;
  // 4096 x 4097 = 16781312, one row of 4096 pixels over the bound of 4096 x 4096 = 16777216.
  layout.height = 4097;
  EXPECT_EQ(refusal(layout), "panel \"placed\": \"size\" holds 16781312 pixels, more than 16777216");
  // Brings the area back within its bound, which would otherwise be refused before the gauges are
  // counted.
  layout.height = 100;
  // The module does not exist, so getting the message about the count proves that it is checked
  // before a module is looked for.
  layout.gauges.assign(65, PanelGaugeLayout{"missing.gau", "EPR"});
  EXPECT_EQ(refusal(layout), "panel \"placed\": \"gauges\" lists 65 gauges, more than 64");
}

TEST(PanelFile, GaugesTouchingEdgeToEdgeDoNotOverlap) {
  // The second gauge starts at x 88, the first column after the first gauge, and the third at y
  // 86, the first row below it. The panel of 176 x 172 is exactly two gauges each way, so its
  // outer edges are touched as well.
  const std::string gauges = gauge_entry(kSpoilers, "vq4.spoilers", 0, 0) + ", " +
                             gauge_entry(second_spoilers(), "vq4.spoilers", 88, 0) + ", " +
                             gauge_entry(module_copy(kSpoilers, "third_spoilers.gau"), "vq4.spoilers", 0, 86);
  EXPECT_NO_THROW(Panel(read_panel_file(write_panel_file("touching.json", panel_json(176, 172, gauges)))));
}

}  // namespace

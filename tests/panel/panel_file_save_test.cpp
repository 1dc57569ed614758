// Saving a panel's layout to its file: read back by the panel reader before it
// is written, what the host does not know kept, a file changed on disk not
// overwritten unasked, the old file whole after an interrupted save, "save as"
// beside the others, and an empty panel made from nothing.
#include "host/run/panel_file_save.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>

#include "host/inspect/write_target.h"
#include "host/json/json.h"
#include "host/run/panel_layout_edit.h"
#include "host/run/panel_placement.h"
#include "tests/support/expect_error.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// The stream is a temporary, so it is flushed and closed before the call returns and a read
// straight after sees the whole text. Binary mode keeps the bytes as given, which the byte
// comparisons below rely on.
void write_text(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A panel file in a folder of the test's own, its two spoiler indicators'
// modules beside it and named relative to it; one keeps its own size (88 x 86).
class PanelFileSave : public testing::Test {
 protected:
  // Two copies of one module, because a panel loads each module file only once. The entries differ
  // on purpose: the first has a "label", a "./" path and no size, the second a size and a "note",
  // so a save that normalises or drops something shows up in the text.
  void SetUp() override {
    fs::create_directories(folder_);
    fs::copy_file(SPOILERS_MODULE_PATH, folder_ / "left.gau");
    fs::copy_file(SPOILERS_MODULE_PATH, folder_ / "right.gau");
    // The text ends at the last brace without a newline. A saved file ends with one, so even a
    // save that changes no gauge does not give these exact bytes back.
    write_text(panel_, R"({
  "name": "Saved",
  "designer": {"grid": 8, "snap": true},
  "size": [400, 200],
  "background": "#A0b1C2",
  "gauges": [
    {"label": "left", "module": "./left.gau", "gauge": "vq4.spoilers", "position": [10, 10]},
    {"module": "right.gau", "gauge": "vq4.spoilers", "position": [200, 10], "size": [100, 100], "note": [1, 2]}
  ]
})");
  }
  // Clears whatever the test added as well: copies, blank panels and a temporary left by a process
  // that ended early. It also runs after a skipped or failed test.
  void TearDown() override { fs::remove_all(folder_); }

  // The file opened, and its layout as the panel placed it.
  struct Opened {
    // What the file was when it was read: its path and its text. Saving compares the disk with it
    // and takes the unknown keys from it.
    PanelFileOrigin origin;
    PanelLayout layout;
  };
  // Building a Panel loads the modules, which fills in the size of the gauge that gives none: 0 x
  // 0 as read, 88 x 86 here. Opened holds its members by value, so the layout outlives the local
  // panel.
  Opened open() const {
    OpenedPanelFile opened = open_panel_file(panel_);
    const Panel panel(opened.layout);
    return {opened.origin, panel.layout()};
  }

  // A set, because a directory iterator gives the entries in no particular order.
  std::set<std::string> names() const {
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder_)) found.insert(entry.path().filename().string());
    return found;
  }

  // The test's own name keeps the tests of one process apart. panel_ is built from folder_, so
  // folder_ must stay declared before it.
  fs::path folder_ = scratch_folder() / testing::UnitTest::GetInstance()->current_test_info()->name();
  std::string panel_ = (folder_ / "saved.json").string();
  // The whole folder as SetUp leaves it; a temporary left by a save would be one name too many.
  std::set<std::string> files_ = {"left.gau", "right.gau", "saved.json"};
};

TEST_F(PanelFileSave, KeepsWhatTheHostDoesNotKnowAndChangesOnlyTheEdits) {
  const Opened opened = open();
  // Gauges are indexed from zero here, so 1 is "right.gau". At (250, 90) its 100 x 100 ends at
  // (350, 190), inside the 400 x 200 panel.
  const PanelLayout edited = move_gauge(opened.layout, 1, 250, 90);
  const PanelFileOrigin saved = save_panel_file(opened.origin, edited);
  // The returned origin carries the text now on disk, so a further save can start from it without
  // reopening the file.
  EXPECT_EQ(saved.text, file_text(panel_));
  // Compared as text, not as parsed JSON, since a parse would hide changes in key order, spacing
  // or the "./" of a path. The first gauge has no "size" although the edited layout holds 88 x 86
  // for it.
  EXPECT_EQ(file_text(panel_), R"({
  "name": "Saved",
  "designer": {"grid": 8, "snap": true},
  "size": [400, 200],
  "background": "#A0b1C2",
  "gauges": [
    {"label": "left", "module": "./left.gau", "gauge": "vq4.spoilers", "position": [10, 10]},
    {"module": "right.gau", "gauge": "vq4.spoilers", "position": [250, 90], "size": [100, 100], "note": [1, 2]}
  ]
}
)") << "keys in their order, module paths as written, the first gauge still at its own size";
  EXPECT_EQ(names(), files_) << "no temporary is left";
  // What was saved loads, as the edited layout.
  const Panel panel(read_panel_file(panel_));
  EXPECT_EQ(panel.layout().gauges[1].x, 250);
  // The saved file gives this gauge no size, so 88 can only come from the module as the panel
  // loads it.
  EXPECT_EQ(panel.layout().gauges[0].width, 88);
}

TEST_F(PanelFileSave, WritesTheGaugesInTheLayoutsOrderAndAnAddedOneRelativeToTheFile) {
  const Opened opened = open();
  fs::create_directories(folder_ / "modules");
  fs::copy_file(SPOILERS_MODULE_PATH, folder_ / "modules" / "added.gau");
  PanelGaugeLayout added;
  added.module = fs::absolute(folder_ / "modules" / "added.gau").string();
  added.gauge = "vq4.spoilers";
  // Removing gauge 0 moves "right.gau" from index 1 to 0, and the placed gauge goes in after it.
  // Index and file order therefore no longer agree with the text that was opened.
  const PanelLayout edited = place_gauge(remove_gauge(opened.layout, 0), added, 88, 86);
  save_panel_file(opened.origin, edited);
  const Json saved = Json::parse(file_text(panel_));
  ASSERT_EQ(saved["gauges"].size(), 2u);
  EXPECT_EQ(saved["gauges"][0]["module"], "right.gau");
  // The note was in the second entry of the old file and is now in the first: unknown keys follow
  // their gauge, not its index.
  EXPECT_EQ(saved["gauges"][0]["note"], Json::array({1, 2}));
  // The layout holds an absolute path; the file gets it relative to its own folder, so panel and
  // modules can be moved together.
  EXPECT_EQ(saved["gauges"][1]["module"], "modules/added.gau");
  EXPECT_EQ(saved["gauges"][1]["size"], Json::array({88, 86})) << "a placed gauge is placed at a size";
  EXPECT_NO_THROW(Panel(read_panel_file(panel_)));
}

TEST_F(PanelFileSave, NamesAnAddedModuleByItsWholePathWhenItSharesNothingButTheRoot) {
  const Opened opened = open();
  PanelGaugeLayout added;
  // A module away from the test's panel in the scratch folder: shared memory's folder, where it is another.
  const fs::path module = "/dev/shm/panel_save_" + std::to_string(::getpid()) + ".gau";
  // The first element of an absolute path is the root, the next its top folder, "dev" for the
  // module. If the scratch folder starts with the same one, the two paths share more than the root
  // and the case cannot be shown.
  if (*std::next(module.begin()) == *std::next(fs::absolute(folder_).begin()))
    GTEST_SKIP() << "the scratch folder is under /dev";
  std::error_code error;
  // The overload with an error code does not throw, so a system without a writable folder there
  // skips the test instead of failing it.
  fs::copy_file(SPOILERS_MODULE_PATH, module, fs::copy_options::overwrite_existing, error);
  if (error) GTEST_SKIP() << "no shared memory folder to write in: " << error.message();
  // TearDown clears only folder_, and this copy lies outside it. The destructor removes it on each
  // way out of the test, a throw included.
  struct Remove {
    fs::path path;
    ~Remove() { fs::remove(path); }
  } remove{module};
  added.module = module.string();
  added.gauge = "vq4.spoilers";
  // Only the text is made, nothing is written. The last argument is the path the text is meant
  // for, from which relative module paths are worked out.
  const std::string text = panel_file_text(opened.origin, place_gauge(opened.layout, added, 88, 86), panel_);
  EXPECT_EQ(Json::parse(text)["gauges"].back()["module"], module.string()) << "no climb to the root and down";
}

TEST_F(PanelFileSave, DoesNotOverwriteAFileChangedOnDiskUnlessTold) {
  const Opened opened = open();
  EXPECT_FALSE(panel_file_changed(opened.origin));
  // The same bytes written again, a newer time: no change.
  write_text(panel_, *opened.origin.text);
  EXPECT_FALSE(panel_file_changed(opened.origin));
  // Other bytes of the same length, the old time put back: a change all the same.
  const auto time = fs::last_write_time(panel_);
  std::string other = *opened.origin.text;
  // "Saved" and "Other" both have five letters, so the length stays the same. With the old time
  // put back below, only comparing the contents can tell the files apart.
  other.replace(other.find("Saved"), 5, "Other");
  write_text(panel_, other);
  fs::last_write_time(panel_, time);
  EXPECT_TRUE(panel_file_changed(opened.origin));

  const PanelLayout edited = move_gauge(opened.layout, 1, 250, 90);
  EXPECT_EQ(thrown_message<PanelFileChanged>([&] { save_panel_file(opened.origin, edited); }, "overwritten"),
            panel_ + ": changed on disk since it was loaded; reload it, or overwrite it");
  // The refusal comes before anything is written, so the other writer's bytes are still there.
  EXPECT_EQ(file_text(panel_), other);
  PanelSaveOptions overwrite;
  overwrite.overwrite = true;
  save_panel_file(opened.origin, edited, overwrite);
  EXPECT_EQ(read_panel_file(panel_).gauges[1].x, 250);

  // The origin holds a text and the disk now has no file, which counts as a difference just as
  // other bytes do.
  fs::remove(panel_);
  EXPECT_TRUE(panel_file_changed(opened.origin)) << "a file removed has changed";
}

TEST_F(PanelFileSave, AnInterruptedSaveLeavesTheOldFileWhole) {
  const Opened opened = open();
  const std::string before = file_text(panel_);
  const PanelLayout edited = move_gauge(opened.layout, 1, 250, 90);
  PanelSaveOptions failing;
  // The hook runs once the new text is in its temporary and before that takes the file's name, the
  // last moment at which the old file must still be whole.
  failing.before_rename = [] { throw std::runtime_error("the disk went away"); };
  EXPECT_THROW(save_panel_file(opened.origin, edited, failing), std::runtime_error);
  EXPECT_EQ(file_text(panel_), before);
  EXPECT_EQ(names(), files_) << "the temporary is removed";

  // The process ends between the write and the rename.
  PanelSaveOptions crashing;
  // _exit runs no destructors or exit handlers, so the cleanup seen with the exception above
  // cannot happen here.
  crashing.before_rename = [] { _exit(7); };
  // The save runs in a child process, which is why the test goes on after the exit. The folder's
  // names are not compared this time, as a process ended like this cannot remove its temporary.
  EXPECT_EXIT(save_panel_file(opened.origin, edited, crashing), testing::ExitedWithCode(7), "");
  EXPECT_EQ(file_text(panel_), before);
}

TEST_F(PanelFileSave, RefusesWhatTheHostWouldRefuseWithTheReadersMessage) {
  const Opened opened = open();
  const std::string before = file_text(panel_);
  const auto refusal = [&](const PanelLayout& layout) {
    return thrown_message<PanelFileError>([&] { save_panel_file(opened.origin, layout); }, "saved");
  };
  PanelLayout off = opened.layout;
  // 350 + 100 = 450, past the panel's width of 400. The edit functions would refuse this move, so
  // the field is set directly to reach the check made by the save. Messages count gauges from one,
  // hence "gauge 2".
  off.gauges[1].x = 350;
  EXPECT_EQ(refusal(off), panel_ + ": gauge 2 (\"vq4.spoilers\"): lies off the panel");
  PanelLayout nameless = opened.layout;
  nameless.name.clear();
  EXPECT_EQ(refusal(nameless), panel_ + ": \"name\" must be a text");
  // The layout itself is untouched and was valid when opened; a save checks the modules on disk
  // again.
  fs::remove(folder_ / "right.gau");
  EXPECT_EQ(refusal(opened.layout), panel_ + ": gauge 2 (\"vq4.spoilers\"): no module file " +
                                        (folder_ / "right.gau").lexically_normal().string());
  EXPECT_EQ(file_text(panel_), before);
}

TEST_F(PanelFileSave, SavesAsANewFileBesideTheOthers) {
  const Opened opened = open();
  const PanelLayout edited = move_gauge(opened.layout, 1, 250, 90);
  const PanelFileOrigin copy = save_panel_file_as(opened.origin, edited, "copy.json");
  EXPECT_EQ(copy.path, (folder_ / "copy.json").string());
  EXPECT_EQ(read_panel_file(copy.path).gauges[1].x, 250);
  // The copy lies in the same folder, so the path stays valid and keeps its spelling.
  EXPECT_EQ(Json::parse(file_text(copy.path))["gauges"][0]["module"], "./left.gau");
  EXPECT_EQ(read_panel_file(panel_).gauges[1].x, 200) << "the file it came from is left as it was";

  struct Case {
    const char* name;
    const char* why;
  };
  // Some names break two rules, and the message shows which is checked first: ".json" is refused
  // for its ending before its dot, "../up.json" for its dot before its slash.
  const Case refused[] = {
      {"copy", "a panel file's name ends in \".json\""},
      {".json", "a panel file's name ends in \".json\""},
      {"", "a panel file's name ends in \".json\""},
      {"../up.json", "a name may not begin with a dot"},
      {"sub/panel.json", "a name is a plain file name, without folders or control characters"},
      {"/tmp/panel.json", "a name is a plain file name, without folders or control characters"},
      {".hidden.json", "a name may not begin with a dot"},
      {"line\nbreak.json", "a name is a plain file name, without folders or control characters"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(thrown_message<PanelFileError>([&] { save_panel_file_as(opened.origin, edited, c.name); }, "saved"),
              std::string("cannot save the panel as \"") + c.name + "\": " + c.why);
  }
  // 197 letters and ".json" make 202 characters. The name is otherwise plain and well ended, so
  // its length alone is refused.
  EXPECT_THROW(save_panel_file_as(opened.origin, edited, std::string(197, 'x') + ".json"), PanelFileError);
  // A file of that name is kept unless overwrite says otherwise.
  const std::string kept = file_text(copy.path);
  EXPECT_THROW(save_panel_file_as(opened.origin, opened.layout, "copy.json"), PanelFileChanged);
  // The panel's own file gets no exception: under "save as" an existing file is refused even when
  // it is the unchanged one the origin came from.
  EXPECT_THROW(save_panel_file_as(opened.origin, opened.layout, "saved.json"), PanelFileChanged);
  EXPECT_EQ(file_text(copy.path), kept);
  PanelSaveOptions overwrite;
  overwrite.overwrite = true;
  save_panel_file_as(opened.origin, opened.layout, "copy.json", overwrite);
  // The unedited layout was saved this time, so x goes back from 250 to 200, which proves the copy
  // was replaced.
  EXPECT_EQ(read_panel_file(copy.path).gauges[1].x, 200);
}

TEST_F(PanelFileSave, MakesAnEmptyPanelFromNothing) {
  const std::string path = (folder_ / "blank.json").string();
  const OpenedPanelFile blank = new_panel_file(path, "Blank", 800, 480);
  EXPECT_FALSE(fs::exists(path)) << "nothing is written before it is saved";
  // The origin stands for "no file there", so a path that is still empty counts as unchanged. Once
  // a file appears at it, the same check refuses the save, as the end of this test shows.
  EXPECT_FALSE(panel_file_changed(blank.origin));
  const Panel panel(blank.layout);
  EXPECT_EQ(panel.gauge_count(), 0u);
  const PanelFileOrigin saved = save_panel_file(blank.origin, panel.layout());
  EXPECT_EQ(file_text(path), R"({
  "name": "Blank",
  "size": [800, 480],
  "background": "#202428",
  "gauges": []
}
)");
  const PanelLayout read = read_panel_file(path);
  EXPECT_EQ(read.width, 800);
  EXPECT_TRUE(read.gauges.empty());
  EXPECT_FALSE(panel_file_changed(saved));

  const auto refusal = [&](const std::string& at, const std::string& name, long long w, long long h) {
    // The sizes are passed as long long, so a value is checked against the bounds before it is
    // narrowed to a layout's field.
    return thrown_message<PanelFileError>([&] { new_panel_file(at, name, w, h); }, "made");
  };
  const std::string other = (folder_ / "other.json").string();
  EXPECT_EQ(refusal(path, "Blank", 800, 480), path + ": exists already; open it, or choose another name");
  EXPECT_EQ(refusal(other, "", 800, 480), other + ": \"name\" must be a text");
  EXPECT_EQ(refusal(other, "Blank", 0, 480),
            other + ": \"size\" must be [width, height], positive integers up to 100000");
  // Each side is within 100000, but 8000 x 8000 = 64000000 pixels, so the area has a bound of its
  // own.
  EXPECT_EQ(refusal(other, "Blank", 8000, 8000), other + ": \"size\" holds 64000000 pixels, more than 16777216");
  // A folder that does not exist is reported when the panel is made, not left until its first
  // save.
  EXPECT_THROW(new_panel_file((folder_ / "missing" / "blank.json").string(), "Blank", 80, 40), FileWriteError);
  // A file made where there was none meanwhile is not overwritten unasked.
  const OpenedPanelFile late = new_panel_file(other, "Late", 80, 40);
  write_text(other, "made meanwhile");
  EXPECT_THROW(save_panel_file(late.origin, late.layout), PanelFileChanged);
  EXPECT_EQ(file_text(other), "made meanwhile");
}

}  // namespace

// A loaded module is immune to its file changing: rebuilt, copied over in place
// or cut short while loaded, the file cannot fault the host, and the gauge runs
// on from what was loaded. A native module runs from a private copy, gone with
// its unload; an emulated one from the bytes read, keeping nothing of the file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "host/inspect/module_error.h"
#include "host/load/native_library.h"
#include "host/run/host.h"
#include "tests/support/gaugehost_process.h"
#include "tests/support/module_file_writes.h"
#include "tests/support/module_forms.h"
#include "tests/support/module_residency.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kFuelFlow = 208;

// The names of the files this process holds open.
std::vector<std::string> open_names() {
  std::vector<std::string> names;
  for (const fs::directory_entry& fd : fs::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    const fs::path target = fs::read_symlink(fd.path(), error);
    if (!error) names.push_back(target.string());
  }
  return names;
}

bool holds(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

struct Change {
  const char* name;
  // Changes the module file at path; `other` is another module of the same form.
  void (*apply)(const std::string& path, const std::string& other);
  bool same_inode;
  const char* gauge_after;  // the gauge a load finds in the file then; null: the file is refused
};

void PrintTo(const Change& change, std::ostream* out) { *out << change.name; }

const Change kChanges[] = {
    {"rewritten_in_place", [](const std::string& path, const std::string& other) { write_in_place(path, file_text(other)); },
     true, "vq4.spoilers"},
    {"cut_to_nothing", [](const std::string& path, const std::string&) { ASSERT_EQ(::truncate(path.c_str(), 0), 0); },
     true, nullptr},
    {"cut_to_a_third",
     [](const std::string& path, const std::string&) {
       const std::string bytes = file_text(path);
       write_in_place(path, bytes.substr(0, bytes.size() / 3));
     },
     true, nullptr},
    {"renamed_over", [](const std::string& path, const std::string& other) { rename_over(path, file_text(other)); },
     false, "vq4.spoilers"},
};

using Param = std::tuple<TestedModuleForm, Change>;

std::string case_name(const testing::TestParamInfo<Param>& info) {
  return std::string(std::get<1>(info.param).name) + "_" + std::get<0>(info.param).name;
}

// The EPR module as a file of the test's own, free to be written over.
std::string own_copy_of_epr(const TestedModuleForm& form, const std::string& name) {
  const std::string path = scratch_path(form.name + "_" + name + ".gau");
  fs::copy_file(form.path("EPR"), path, fs::copy_options::overwrite_existing);
  return path;
}

double shown(Host& host, double fuel_flow) {
  host.simulation().set(kFuelFlow, fuel_flow);
  host.update();
  return host.elements().at(1).value;
}

class ModuleFileChange : public testing::TestWithParam<Param> {};

TEST_P(ModuleFileChange, LeavesTheLoadedGaugeRunning) {
  const auto& [form, change] = GetParam();
  const std::string path = own_copy_of_epr(form, change.name);
  Host host;
  host.load(path);
  host.run(0);
  ASSERT_DOUBLE_EQ(shown(host, 5600), 400);

  const ino_t before = inode_of(path);
  change.apply(path, form.path("vq4.spoilers"));
  EXPECT_EQ(inode_of(path) == before, change.same_inode);

  EXPECT_DOUBLE_EQ(shown(host, 11200), 800) << "the gauge runs on as it was loaded";
  host.run(20);
  host.unload();
  EXPECT_FALSE(module_resident(path.c_str()));

  // What loads now is what the file holds now.
  Host again;
  if (change.gauge_after != nullptr) {
    again.load(path);
    EXPECT_EQ(again.module().gauge_name(), change.gauge_after);
  } else {
    EXPECT_THROW(again.load(path), ModuleError);
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, ModuleFileChange, testing::Combine(testing::ValuesIn(module_forms()), testing::ValuesIn(kChanges)),
                         case_name);

class LoadedModuleFile : public testing::TestWithParam<TestedModuleForm> {};

TEST_P(LoadedModuleFile, IsNeitherMappedNorHeldOpen) {
  const std::string path = own_copy_of_epr(GetParam(), "held");
  const std::string file = fs::canonical(path).string();
  Host host;
  host.load(path);
  host.run(0);
  EXPECT_FALSE(holds(mapped_names(), file));
  EXPECT_FALSE(holds(open_names(), file));
  if (GetParam().in_process) {
    // The private copy, named after the file, lives in memory only: no disk holds it.
    const std::string copy = private_copy_map_name(path);
    EXPECT_EQ(copy, "/memfd:" + file + " (deleted)");
    EXPECT_TRUE(holds(mapped_names(), copy));
    EXPECT_TRUE(module_resident(path.c_str()));
  }
  host.unload();
  EXPECT_FALSE(module_resident(path.c_str()));
  EXPECT_FALSE(holds(mapped_names(), private_copy_map_name(path)));
  EXPECT_FALSE(holds(open_names(), private_copy_map_name(path))) << "the copy is gone with the module";
}

// Each load is a module of its own, its records apart from the other's: the
// rule that a panel shows a module file once stays with the panel.
TEST_P(LoadedModuleFile, LoadedTwiceIsTwoModules) {
  const std::string path = own_copy_of_epr(GetParam(), "twice");
  Host first, second;
  first.load(path);
  second.load(path);
  first.run(0);
  second.run(0);
  if (GetParam().in_process) {
    EXPECT_NE(first.module().records().linkage.address(), second.module().records().linkage.address());
  }
  EXPECT_DOUBLE_EQ(shown(first, 5600), 400);
  EXPECT_DOUBLE_EQ(shown(second, 11200), 800);
  first.unload();
  EXPECT_DOUBLE_EQ(shown(second, 5600), 400) << "the other module runs on";
  second.unload();
  EXPECT_FALSE(module_resident(path.c_str()));
}

INSTANTIATE_TEST_SUITE_P(Forms, LoadedModuleFile, testing::ValuesIn(module_forms()), form_test_name);

// The loader knows a library by the name of its copy: a library it keeps after
// its unload keeps that name, and the next module loaded is that module, not the kept one.
TEST(NativePrivateCopy, ALibraryTheLoaderKeepsKeepsItsCopysName) {
  Host kept;
  kept.load(FIXTURE_NEVER_UNLOADED_PATH);
  EXPECT_EQ(kept.module().gauge_name(), "fixture");
  kept.unload();
  ASSERT_TRUE(module_resident(FIXTURE_NEVER_UNLOADED_PATH)) << "the fixture is no library the loader keeps";
  Host next;
  next.load(EPR_MODULE_PATH);
  EXPECT_EQ(next.module().gauge_name(), "Epr");
}

// A process that may make no file as large as the module loads the file itself, and says so.
TEST(NativePrivateCopy, WhereNoCopyCanBeMadeTheFileItselfIsLoaded) {
  const GaugehostOutcome outcome =
      run_gaugehost_writing_at_most(2048, std::string("run ") + EPR_MODULE_PATH + " --set fuel_flow=5600 --updates 1");
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_NE(outcome.err.find(std::string("gauge host: ") + EPR_MODULE_PATH +
                             ": loaded from its file, for no private copy of it can be made (write: File too large)"),
            std::string::npos)
      << outcome.err;
}

}  // namespace

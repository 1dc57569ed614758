// The page's files: a name of the folder's is served with its media type, and
// nothing else is, in any form a path takes once its escapes are decoded;
// over HTTP, no target reaches a file beside the page's folder.
#include "host/serve/web_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"
#include "tests/workbench/workbench_fixture.h"

namespace {

namespace fs = std::filesystem;

// Creating the parent folders lets "sub/inner.js" make its own folder. The stream is a temporary,
// closed at the end of the statement, so the bytes are in the file when this returns.
void write_file(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// A web folder of the test's own, with a file beside it that must stay out of reach.
class WebFolder : public testing::Test {
 protected:
  // Clears the folder first, because a run that was cut short may have left it behind, and
  // creating a link that already exists throws. Each small file's text holds its own name, so
  // serving the wrong file shows in the body.
  WebFolder() {
    fs::remove_all(root);
    for (const char* name : {"index.html", "display.html", "main.js", "style.css", "picture.png", "unknown.xyz",
                             "a-b_c.1.js", ".hidden", "sub/inner.js", "a b.js", "\xC3\xBC.js"})
      write_file(web / name, std::string("the file ") + name);
    // This pair sits on either side of the limit: a file of exactly kLargestWebFile bytes is
    // served, one byte more is not.
    write_file(web / "largest.js", std::string(kLargestWebFile, 'a'));
    write_file(web / "too_large.js", std::string(kLargestWebFile + 1, 'a'));
    write_file(root / "secret.txt", "the file beside the folder");
    // A relative link is resolved from the folder that holds it, so this one leads to
    // root/secret.txt. The next leads to a file that is never made.
    fs::create_symlink("../secret.txt", web / "link.txt");
    fs::create_symlink("../nowhere.js", web / "dangling.js");
  }
  // remove_all deletes a link itself and does not follow it. As a destructor this also runs after
  // a failed assertion.
  ~WebFolder() override { fs::remove_all(root); }

  // Must stay declared before web, which is built from it.
  const fs::path root = scratch_folder() / "web_files";
  const fs::path web = root / "web";
};

// The path is in its decoded form, as these cases skip HTTP; escapes are tried in the test over
// HTTP further down.
struct Asked {
  const char* what;
  std::string path;
  std::optional<std::string> file;  // the name in the folder served; none: nothing
  const char* content_type = "";
};

// The rule is about the name asked for, not where the file lies: "/link.txt" is served although it
// leads out of the folder, while "/../secret.txt" for the same bytes is not. "/index.html" exists
// and is still refused, since that page is reached as "/".
TEST_F(WebFolder, ServesItsFilesByNameAndNothingElse) {
  // The double slashes matter because std::filesystem drops the left side when an absolute path is
  // joined to it: a folder joined with "/etc/passwd" is just "/etc/passwd".
  const std::vector<Asked> cases = {
      {"the workbench", "/", "index.html", "text/html; charset=utf-8"},
      {"the display", "/display", "display.html", "text/html; charset=utf-8"},
      {"the workbench by its file's name", "/index.html", std::nullopt},
      {"the display by its file's name", "/display.html", std::nullopt},
      {"a script", "/main.js", "main.js", "text/javascript; charset=utf-8"},
      {"a style sheet", "/style.css", "style.css", "text/css; charset=utf-8"},
      {"a picture", "/picture.png", "picture.png", "image/png"},
      {"a file of no known type", "/unknown.xyz", "unknown.xyz", "application/octet-stream"},
      {"every character a name may have", "/a-b_c.1.js", "a-b_c.1.js", "text/javascript; charset=utf-8"},
      {"a file of the largest size", "/largest.js", "largest.js", "text/javascript; charset=utf-8"},
      {"a link the folder holds", "/link.txt", "link.txt", "application/octet-stream"},
      {"a file past the largest size", "/too_large.js", std::nullopt},
      {"a link to nothing", "/dangling.js", std::nullopt},
      {"a name the folder lacks", "/nothing.js", std::nullopt},
      {"a folder", "/sub", std::nullopt},
      {"a file in a folder", "/sub/inner.js", std::nullopt},
      {"the folder above", "/..", std::nullopt},
      {"a file beside the folder", "/../secret.txt", std::nullopt},
      {"a file beside, through a folder", "/sub/../../secret.txt", std::nullopt},
      {"the folder itself", "/.", std::nullopt},
      {"a file through the folder itself", "/./main.js", std::nullopt},
      {"a name with a leading dot", "/.hidden", std::nullopt},
      {"a name with a space", "/a b.js", std::nullopt},
      {"a name of letters beyond ASCII", "/\xC3\xBC.js", std::nullopt},
      {"a backslash", "/sub\\inner.js", std::nullopt},
      {"a backslash up", "/..\\secret.txt", std::nullopt},
      {"an absolute path", "//main.js", std::nullopt},
      {"a path from the system's root", "//etc/passwd", std::nullopt},
      {"a name with a colon", "/c:main.js", std::nullopt},
      {"the display as a folder", "/display/", std::nullopt},
      {"a path without its slash", "main.js", std::nullopt},
      {"no path", "", std::nullopt},
  };
  const WebFiles files(web.string());
  for (const Asked& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<ServerReply> reply = files.file(c.path);
    // Fatal, since the body check below dereferences the expected name.
    ASSERT_EQ(reply.has_value(), c.file.has_value()) << c.path;
    if (!reply) continue;
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(reply->content_type, c.content_type);
    // Compared with the bytes on disk, so the large file and the linked one are checked in full
    // too.
    EXPECT_EQ(reply->body, file_text(web / *c.file));
  }
}

// A path that is a regular file and a path that does not exist both throw when WebFiles is built,
// so a wrong folder shows at the start and not at the first request.
TEST_F(WebFolder, AFolderThatIsNoneIsRefusedAndNoFolderServesNothing) {
  EXPECT_THROW(WebFiles((root / "secret.txt").string()), std::runtime_error);
  EXPECT_THROW(WebFiles((root / "nowhere").string()), std::runtime_error);
  const WebFiles none("");
  EXPECT_FALSE(none.file("/"));
  EXPECT_FALSE(none.file("/main.js"));
}

// Over HTTP, with the page's own folder: every target that could name the
// README beside it, escaped or not, under a panel's number or not.
TEST_F(ServedPanel, NoTargetReachesAFileBesideThePagesFolder) {
  // Without a README in that place a 404 would prove nothing, as there would be no file to reach.
  ASSERT_TRUE(fs::is_regular_file(fs::path(GAUGES_WEB_FOLDER) / ".." / "README.md")) << "what the targets aim at";
  struct Target {
    std::string target;
    int status;
  };
  // The two statuses tell where a target stops. "/main.js%00" and "/%2e%2" cannot be decoded and
  // get 400. "/%2e%2e%2fREADME.md" decodes to "/../README.md", which is well formed but names
  // nothing served, so it gets 404. The 200 rows show that files are being served at all, also
  // under the panel number 1, while 2 names no panel here.
  const std::vector<Target> targets = {
      {"/main.js", 200},
      {"/1/main.js", 200},
      {"/1/display", 200},
      {"/../README.md", 404},
      {"/%2e%2e/README.md", 404},
      {"/..%2fREADME.md", 404},
      {"/%2e%2e%2fREADME.md", 404},
      {"/%2E%2E%2FREADME.md", 404},
      {"/.%2e/README.md", 404},
      {"/1/../README.md", 404},
      {"/1/%2e%2e%2fREADME.md", 404},
      {"/..", 404},
      {"/%2e%2e", 404},
      {"/..%5cREADME.md", 404},
      {"/%2F..%2FREADME.md", 404},
      {"/%2Fetc%2Fpasswd", 404},
      {"/./main.js", 404},
      {"/2/main.js", 404},
      {"/main.js%00", 400},
      {"/%2e%2", 400},
  };
  HttpClient client(port);
  for (const Target& t : targets) {
    SCOPED_TRACE(t.target);
    const HttpReply reply = client.request("GET", t.target);
    EXPECT_EQ(reply.status, t.status) << reply.body.substr(0, 200);
    // Applies to the 400s and 404s alike. The status alone would not show what kind of body came
    // with it.
    if (t.status != 200) {
      EXPECT_EQ(reply.content_type, "application/json") << "a refusal, not a file";
    }
  }
}

}  // namespace

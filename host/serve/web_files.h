#pragma once
// The page's own files, served from one folder: "/" is index.html, "/display"
// is display.html (neither served by that name, so each page is held to its
// own route's role), and any other file is asked for by its name. Nothing
// outside the folder is reached by a name: a name is plain letters, digits,
// '_', '-' and '.', with no folder part and no leading dot. A link the folder holds is
// followed, as the folder's own file: what the folder holds is its owner's.
#include <cstdint>
#include <optional>
#include <string>

#include "host/serve/server_reply.h"

// The largest file served, in bytes: a page's file is far smaller.
inline constexpr std::uintmax_t kLargestWebFile = 4 * 1024 * 1024;

class WebFiles {
 public:
  // Throws std::runtime_error when `folder` is not a folder.
  explicit WebFiles(std::string folder);

  // The file a path names, or nullopt when it names none.
  std::optional<ServerReply> file(const std::string& path) const;

 private:
  std::string folder_;
};

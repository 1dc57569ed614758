#pragma once
// The page's own files, served from one folder: "/" is index.html, "/display"
// is display.html, and any other file is asked for by its name. Nothing outside
// the folder is reached: a name is plain letters, digits, '_', '-' and '.', with
// no folder part and no leading dot.
#include <optional>
#include <string>

#include "host/serve/server_reply.h"

class WebFiles {
 public:
  // Throws std::runtime_error when `folder` is not a folder.
  explicit WebFiles(std::string folder);

  // The file a path names, or nullopt when it names none.
  std::optional<ServerReply> file(const std::string& path) const;

 private:
  std::string folder_;
};

#include "host/serve/web_files.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string_view>

#include "host/serve/media_types.h"

namespace {

// The pages, each at its own address alone.
struct Page {
  std::string_view path, file;
};
constexpr Page kPages[] = {{"/", "index.html"}, {"/display", "display.html"}};

// Leaving out '/' and '\' keeps a name in the folder itself, and refusing a leading dot rules out
// ".." and hidden files.
bool plain_name(const std::string& name) {
  if (name.empty() || name.front() == '.') return false;
  for (const char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
          c == '.'))
      return false;
  return true;
}

}  // namespace

WebFiles::WebFiles(std::string folder) : folder_(std::move(folder)) {
  std::error_code error;
  if (!folder_.empty() && !std::filesystem::is_directory(folder_, error))
    throw std::runtime_error("the page's folder " + folder_ + " cannot be served");
}

std::optional<ServerReply> WebFiles::file(const std::string& path) const {
  if (folder_.empty() || path.empty() || path.front() != '/') return std::nullopt;
  std::string name = path.substr(1);
  for (const Page& page : kPages) {
    // Asked by its file's name, a page would escape the role its own address needs.
    if (name == page.file) return std::nullopt;
    if (path == page.path) name = page.file;
  }
  if (!plain_name(name)) return std::nullopt;
  const std::filesystem::path file = std::filesystem::path(folder_) / name;
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  if (error || size > kLargestWebFile) return std::nullopt;
  // No more than it measured: a file growing meanwhile is not read past its bound.
  std::ifstream in(file, std::ios::binary);
  std::string bytes(std::size_t(size) + 1, '\0');
  in.read(bytes.data(), std::streamsize(bytes.size()));
  if (in.bad() || std::size_t(in.gcount()) > size) return std::nullopt;
  bytes.resize(std::size_t(in.gcount()));
  return ServerReply{200, std::string(media_type_of_extension(file.extension().string())), std::move(bytes), {}};
}

#pragma once
// A module file written as the tools that make one write it: over in place, as
// cp writes, or beside it and renamed over it, as a linker writes; and the
// inode that tells the two apart.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

// The same file, opened, cut to nothing and written again: the same inode (or,
// where the file was removed, one made anew in its place).
inline void write_in_place(const std::filesystem::path& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0) << path;
  ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size())) << path;
  ::close(fd);
}

// Written whole beside it and renamed over it: another inode.
inline void rename_over(const std::filesystem::path& path, const std::string& bytes) {
  const std::filesystem::path next = path.string() + ".tmp";
  std::ofstream(next, std::ios::binary) << bytes;
  std::filesystem::rename(next, path);
}

inline ino_t inode_of(const std::filesystem::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_ino;
}

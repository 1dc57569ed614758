#pragma once
// The one error a host raises about a module: which file, which record, what is wrong.
#include <stdexcept>
#include <string>

class ModuleError : public std::runtime_error {
 public:
  ModuleError(std::string file, std::string record, std::string problem)
      : std::runtime_error(file + ": " + record + ": " + problem),
        file_(std::move(file)),
        record_(std::move(record)),
        problem_(std::move(problem)) {}

  const std::string& file() const { return file_; }
  const std::string& record() const { return record_; }
  const std::string& problem() const { return problem_; }

 private:
  std::string file_;
  std::string record_;
  std::string problem_;
};

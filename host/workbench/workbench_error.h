#pragma once
// A request the workbench cannot honour, with the HTTP status that says why.
#include <stdexcept>
#include <string>

class WorkbenchError : public std::runtime_error {
 public:
  WorkbenchError(int status, const std::string& message) : std::runtime_error(message), status_(status) {}
  int status() const { return status_; }

 private:
  int status_;
};

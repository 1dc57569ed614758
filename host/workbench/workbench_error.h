#pragma once
// A request the workbench cannot honour, and the kind of reason: the one who
// asked chose badly (a value, a gauge, a module), not the workbench failing.
#include <stdexcept>
#include <string>

class WorkbenchError : public std::runtime_error {
 public:
  enum class Kind {
    BadValue,  // a value out of its bounds or of the wrong kind
    NotFound,  // no such gauge, variable, system, module or flight
    Conflict,  // the module is on a panel already
    Refused,   // the panel cannot take it: a module that does not load, or breaks a rule
  };
  WorkbenchError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

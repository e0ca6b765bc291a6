// The outcome of an operation that can fail on outside input (a file, a full
// brain). Errors are values: a failed Status carries the message the user sees.
#pragma once

#include <string>
#include <utility>

namespace boq {

class Status {
 public:
  Status() = default;
  static Status Ok() { return Status(); }
  static Status Error(std::string message) { return Status(std::move(message), false); }

  bool ok() const { return ok_; }
  const std::string& message() const { return message_; }

 private:
  Status(std::string message, bool ok) : ok_(ok), message_(std::move(message)) {}
  bool ok_ = true;
  std::string message_;
};

}  // namespace boq

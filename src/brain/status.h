// The outcome of an operation that can fail on outside input (a file, a full
// brain). Errors are values: a failed Status carries its kind and the Italian
// text the user sees. The core never shows a failed Status itself; each front
// end shows it exactly once, through ShowFailure (brain/display.h).
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace boq {

class Status {
 public:
  enum class Kind : uint8_t {
    kOk,
    kError,     // shown with the error icon
    kNotice,    // shown as a plain message, without an icon
    kReported,  // stopped after a refusal the brain has put to the user already
  };

  Status() = default;
  static Status Ok() { return Status(); }
  static Status Error(std::string message) { return Status(Kind::kError, std::move(message)); }
  static Status Notice(std::string message) { return Status(Kind::kNotice, std::move(message)); }
  static Status Reported(std::string message) {
    return Status(Kind::kReported, std::move(message));
  }

  bool ok() const { return kind_ == Kind::kOk; }
  Kind kind() const { return kind_; }
  const std::string& message() const { return message_; }

 private:
  Status(Kind kind, std::string message) : kind_(kind), message_(std::move(message)) {}
  Kind kind_ = Kind::kOk;
  std::string message_;
};

}  // namespace boq

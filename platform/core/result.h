// Results that carry the reason for a failure: the platform layer's one way to say what went
// wrong. A call that can fail returns Result<T> (a value or an Error) or Result<void>; the
// caller decides what to tell the user.
#pragma once

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

// What went wrong, for callers and tests that act on it; the message says it for people.
enum class ErrorKind {
  NotFound,     // nothing at the path
  NotAFile,     // a folder, FIFO, device or other non-regular file where a file was wanted
  Unsupported,  // a format, variant or request this code does not handle
  Corrupt,      // data that breaks its format
  Truncated,    // data that ends before its format says it does
  TooLarge,     // over a size limit
  OutOfMemory,  // memory ran short
  Io,           // the system refused a read, write, create, close or rename
  Unavailable,  // the system cannot give what was asked: no display, no timer
};

struct Error {
  ErrorKind kind = ErrorKind::Io;
  std::string message;  // one line, naming the part that failed where that helps
};

// An Error for a failed system call, from its errno: ENOENT is NotFound, ENOMEM OutOfMemory,
// anything else Io. The message is the system's text for it, prefixed by `context` when given.
inline Error SystemError(int errnum, std::string_view context = {}) {
  ErrorKind kind = errnum == ENOENT ? ErrorKind::NotFound
                   : errnum == ENOMEM ? ErrorKind::OutOfMemory
                                      : ErrorKind::Io;
  std::string message(context);
  if (!message.empty()) message += ": ";
  message += std::strerror(errnum);
  return Error{kind, std::move(message)};
}

// A value, or the Error that stands in its place.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  // The value; only for a result that is ok().
  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  // The failure; only for a result that is not ok().
  const Error& error() const { return std::get<1>(state_); }

 private:
  std::variant<T, Error> state_;
};

// Success, or the Error that prevented it.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error)) {}

  bool ok() const { return !error_.has_value(); }
  explicit operator bool() const { return ok(); }
  const Error& error() const { return *error_; }

 private:
  std::optional<Error> error_;
};

// The platform's one error convention, followed by every platform call that can fail:
// - The call returns Result<T> (its value, or the Error that stands in its place) or Result<void>.
//   Its failures travel in the Result alone: no exception, no errno kept, no error code. The
//   caller decides what to tell the user, and exit codes are decided in main.
// - An Error has a kind, for code that acts on it, and a one-line message for people, in the form
//   "context: reason" ("BMP: palette missing", "cannot save map.txt: Permission denied").
//   WithContext is the one place that writes that prefix.
// - A name the programs call in another form keeps that form as a one-line wrapper declared
//   beside the Result form it wraps, named after it with "Result": Graphics over GraphicsResult,
//   TTimer::Create over TTimer::CreateResult and LoadImageFont over LoadImageFontResult give
//   null, FileType over FileTypeResult gives 0, and TTimer::Wait over TTimer::WaitResult throws,
//   since returning would let a frame loop spin (start-up reports it). The Result form does the work; the wrapper only drops the reason.
// - A call whose failure nobody could act on says in its comment what it does instead: Print
//   drops lines nobody reads, ClaimRemovalOnSignal leaves a file unguarded.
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

// The error with "context: " put in front of its message, its kind kept; an empty context
// leaves it as it is. The one writer of that prefix: a part that fails names itself ("PNG"), a
// caller adds what it was doing ("cannot open the window").
inline Error WithContext(std::string_view context, Error error) {
  if (context.empty()) return error;
  std::string message(context);
  message += ": ";
  message += error.message;
  return Error{error.kind, std::move(message)};
}

// An Error for a failed system call, from its errno: ENOENT is NotFound, ENOMEM OutOfMemory,
// anything else Io. The message is the system's text for it, after `context` when given.
inline Error SystemError(int errnum, std::string_view context = {}) {
  ErrorKind kind = errnum == ENOENT ? ErrorKind::NotFound
                   : errnum == ENOMEM ? ErrorKind::OutOfMemory
                                      : ErrorKind::Io;
  return WithContext(context, Error{kind, std::strerror(errnum)});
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

  // The value, or `fallback` in place of a failure: the wrappers' form (null, 0).
  T value_or(T fallback) && { return ok() ? std::move(value()) : std::move(fallback); }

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

// ErrorKind by name, for test messages that say which failure came instead of a number.
#pragma once

#include "platform/core/result.h"

namespace fixtures {

inline const char* KindName(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::NotFound: return "NotFound";
    case ErrorKind::NotAFile: return "NotAFile";
    case ErrorKind::Unsupported: return "Unsupported";
    case ErrorKind::Corrupt: return "Corrupt";
    case ErrorKind::Truncated: return "Truncated";
    case ErrorKind::TooLarge: return "TooLarge";
    case ErrorKind::OutOfMemory: return "OutOfMemory";
    case ErrorKind::Io: return "Io";
    case ErrorKind::Unavailable: return "Unavailable";
  }
  return "?";
}

}  // namespace fixtures

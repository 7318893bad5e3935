/*
 * Checks that Result carries either a value or an Error, including move-only values and the void
 * form. It also checks that SystemError sorts errno values into kinds and builds its message from
 * the system's text. WithContext is checked for prefixing that message while keeping the kind.
 */
#include "platform/core/result.h"

#include <gtest/gtest.h>

#include <memory>

TEST(Result, HoldsAValueOrAnError) {
  Result<std::unique_ptr<int>> good = std::make_unique<int>(7);
  ASSERT_TRUE(good.ok());
  EXPECT_EQ(**good, 7);
  std::unique_ptr<int> taken = std::move(good).value();  // move-only values can be taken out
  EXPECT_EQ(*taken, 7);

  // An Error converts straight into a failed Result, and the bool test is false for it.
  Result<int> bad = Error{ErrorKind::Corrupt, "PNG: IDAT: CRC error"};
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().kind, ErrorKind::Corrupt);
  EXPECT_EQ(bad.error().message, "PNG: IDAT: CRC error");

  Result<void> done;
  EXPECT_TRUE(done.ok());
  Result<void> failed = Error{ErrorKind::Unavailable, "no display"};
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().message, "no display");
}

TEST(SystemError, SortsErrnoIntoKindsAndKeepsTheSystemsText) {
  struct Case {
    int errnum;
    ErrorKind kind;
  } cases[] = {{ENOENT, ErrorKind::NotFound}, {ENOMEM, ErrorKind::OutOfMemory},
               {EACCES, ErrorKind::Io}, {ENOSPC, ErrorKind::Io}};
  // Permission and disk-space errors both land in Io, while a missing file and lack of memory get
  // kinds of their own.
  for (const Case& c : cases) EXPECT_EQ(SystemError(c.errnum).kind, c.kind) << c.errnum;
  // With a file name the message is that name, ": " and the system's text; without one it is the
  // text alone.
  EXPECT_EQ(SystemError(ENOSPC, "map.txt").message, std::string("map.txt: ") + std::strerror(ENOSPC));
  EXPECT_EQ(SystemError(EACCES).message, std::strerror(EACCES));
}

TEST(WithContext, PutsTheContextBeforeTheReasonAndKeepsTheKind) {
  Error inner = SystemError(ENOSPC);
  // The kind is taken from the inner error, and only the message grows, as "context: reason".
  Error outer = WithContext("cannot save map.txt", inner);
  EXPECT_EQ(outer.kind, ErrorKind::Io);
  EXPECT_EQ(outer.message, std::string("cannot save map.txt: ") + std::strerror(ENOSPC));
  EXPECT_EQ(WithContext("", inner).message, inner.message) << "no context, no prefix";
}

TEST(Result, ValueOrGivesTheFallbackInPlaceOfAFailure) {
  EXPECT_EQ(Result<int>(7).value_or(0), 7);
  // value_or hands back the fallback for a failed Result, whatever the error's kind.
  EXPECT_EQ(Result<int>(Error{ErrorKind::NotFound, "gone"}).value_or(0), 0);
}

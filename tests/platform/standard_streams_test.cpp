// The standard error stream's opening hook, by which a --json run keeps a copy of its messages
// without setting the streams up when it writes none: it runs once, before the first use.
#include "platform/standard_streams.hpp"

#include <gtest/gtest.h>

#include <iostream>

namespace celestra::platform {
namespace {

TEST(StandardStreams, TheOpeningHookRunsOnceBeforeTheFirstUse) {
  int runs = 0;
  std::ostream* given = nullptr;
  WhenStandardErrorOpens([&](std::ostream&) { runs += 100; });
  WhenStandardErrorOpens([&](std::ostream& stream) {  // replaces the first
    ++runs;
    given = &stream;
  });
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(&StandardError(), &std::cerr);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(given, &std::cerr);
  StandardError();
  EXPECT_EQ(runs, 1);
  // Once the stream is open a hook runs at once, and an empty one is nothing to run.
  WhenStandardErrorOpens([&](std::ostream&) { runs += 10; });
  EXPECT_EQ(runs, 11);
  WhenStandardErrorOpens(nullptr);
  StandardError();
  EXPECT_EQ(runs, 11);
  EXPECT_EQ(&StandardOutput(), &std::cout);
}

}  // namespace
}  // namespace celestra::platform

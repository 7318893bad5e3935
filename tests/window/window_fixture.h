// The fixture of the window tests: a fresh Xvfb per test, skipped with the reason only where no
// X server can start.
#pragma once

#include <gtest/gtest.h>

#include "x_session.h"

namespace window_test {

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string whyNot;
    server = XServer::Start(whyNot);
    if (!server) GTEST_SKIP() << "window test skipped, no X server can start: " << whyNot;
  }
  void StartWindowManagerOrFail() {
    std::string whyNot;
    ASSERT_TRUE(server->StartWindowManager(whyNot)) << whyNot;
  }

  std::unique_ptr<XServer> server;
};

}  // namespace window_test

// A fresh game world for one test (see game_world.h): built before the test, taken down
// after it.
#pragma once

#include <gtest/gtest.h>

#include "support/game_world.h"

namespace test_support {

class GameFixture : public ::testing::Test, public GameWorld {
 protected:
  void SetUp() override { open(); }
  void TearDown() override { close(); }
};

}  // namespace test_support

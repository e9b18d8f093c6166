// Removes the render tests' scratch folder when the run ends.
#include <gtest/gtest.h>

#include "render_test_util.h"

namespace {

class ScratchCleanup : public ::testing::Environment {
 public:
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(
        std::filesystem::temp_directory_path() / ("kelvaron-render-" + std::to_string(getpid())), ec);
  }
};

const auto* const kCleanup = ::testing::AddGlobalTestEnvironment(new ScratchCleanup);

}  // namespace

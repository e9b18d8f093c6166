// The real game loop, headless, opened on a developer playground by the debug start option,
// with its user folders in a temporary directory.
#pragma once

#include <stdlib.h>

#include <memory>
#include <vector>
#include <string>

#include "game/app/runtime.h"
#include "support/temp_dir.h"

namespace e2e {

// Null when the game would not start (the test then fails on it).
inline std::unique_ptr<kel::Runtime> start_playground(const test_support::TempDir& dir, const std::string& scene,
                                                      uint64_t seed, const std::vector<std::string>& extra_args = {}) {
  ::setenv("KELVARON_USER_DIR", dir.path().c_str(), 1);
  ::setenv("KELVARON_OVERRIDE_DIR", dir.path().c_str(), 1);
  kel::RuntimeOptions opt;
  opt.headless = true;
  opt.fixed_delta = 1.0 / 60;
  opt.has_seed = true;
  opt.seed = seed;
  opt.args = {"--scene=" + scene};
  opt.args.insert(opt.args.end(), extra_args.begin(), extra_args.end());
  auto rt = std::make_unique<kel::Runtime>(opt);
  if (!rt->init()) return nullptr;
  return rt;
}

}  // namespace e2e

// The real game loop, headless, opened on a developer playground (or a run) by the debug
// start options, with its user folders in a temporary directory.
#pragma once

#include <stdlib.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/app/runtime.h"
#include "support/temp_dir.h"

namespace e2e {

// The game with these start options at 60 frames a second; null when it would not start
// (the test then fails on it).
inline std::unique_ptr<kel::Runtime> start_game(const test_support::TempDir& dir, uint64_t seed,
                                                std::vector<std::string> args) {
  ::setenv("KELVARON_USER_DIR", dir.path().c_str(), 1);
  ::setenv("KELVARON_OVERRIDE_DIR", dir.path().c_str(), 1);
  kel::RuntimeOptions opt;
  opt.headless = true;
  opt.fixed_delta = 1.0 / 60;
  opt.has_seed = true;
  opt.seed = seed;
  opt.args = std::move(args);
  auto rt = std::make_unique<kel::Runtime>(opt);
  if (!rt->init()) return nullptr;
  return rt;
}

inline std::unique_ptr<kel::Runtime> start_playground(const test_support::TempDir& dir, const std::string& scene,
                                                      uint64_t seed, const std::vector<std::string>& extra_args = {}) {
  std::vector<std::string> args = {"--scene=" + scene};
  args.insert(args.end(), extra_args.begin(), extra_args.end());
  return start_game(dir, seed, std::move(args));
}

}  // namespace e2e

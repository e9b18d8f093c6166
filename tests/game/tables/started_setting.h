// A registry as the game starts it: every table read and checked, the level tables, the
// catalogue and the pools of all chapters built. The data tests share one per file.
#pragma once

#include <memory>

#include "game/core/setting.h"

namespace tables_test {

inline std::unique_ptr<kel::Setting> started_setting() {
  auto s = std::make_unique<kel::Setting>();
  s->start();
  return s;
}

}  // namespace tables_test

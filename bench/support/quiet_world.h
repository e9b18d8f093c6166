// A headless game world for a benchmark: built, its services started, and the console
// quiet while it lives, so that log lines cost nothing in the timed frames.
#pragma once

#include "engine/core/log.h"
#include "game/core/services.h"
#include "support/game_world.h"

namespace bench_support {

struct QuietWorld : test_support::GameWorld {
  QuietWorld() {
    eng::log::set_console(false);
    open();
    services->start();
  }
  ~QuietWorld() {
    close();
    eng::log::set_console(true);
  }
};

}  // namespace bench_support

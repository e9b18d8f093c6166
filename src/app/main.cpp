// The game binary: its options, a window, the game, until the window closes.
#include <stdlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/app/game_options.h"
#include "game/app/runtime.h"

// Turns the arguments after the program name into options and gives the remaining ones to the
// runtime. Help exits with 0, bad options with 2 and a failed init with 1; otherwise the result of
// run() is the exit code.
int main(int argc, char** argv) {
  kel::GameOptions options;
  const kel::GameOptionsOutcome parsed = kel::parse_game_options(std::vector<std::string>(argv + 1, argv + argc), options);
  if (parsed.kind == kel::GameOptionsOutcome::Kind::help) {
    std::fputs(kel::game_usage_text().c_str(), stdout);
    return 0;
  }
  if (parsed.kind == kel::GameOptionsOutcome::Kind::bad) {
    std::fprintf(stderr, "kelvaron: %s\n", parsed.message.c_str());
    return 2;
  }
  // Set before the runtime is built, so its set-up can already read it; the 1 overwrites a value
  // inherited from the environment.
  if (options.user_dir) ::setenv("KELVARON_USER_DIR", options.user_dir->c_str(), 1);
  kel::RuntimeOptions opt;
  opt.args = options.args;
  kel::Runtime rt(opt);
  if (!rt.init()) return 1;
  return rt.run();
}

// The game binary: a window, the game, until the window closes.
#include <string>
#include <vector>

#include "game/app/runtime.h"

int main(int argc, char** argv) {
  kel::RuntimeOptions opt;
  for (int i = 1; i < argc; ++i) opt.args.emplace_back(argv[i]);
  kel::Runtime rt(opt);
  if (!rt.init()) return 1;
  return rt.run();
}

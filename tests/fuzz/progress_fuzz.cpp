// The two lines of a progress file (as they are after the file opened). Whatever they hold,
// the bestiary that comes out has each monster id once, every id a whole number in range,
// and the lines written from it read back to the same members.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "game/core/progressive_saver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::quiet_log();
  const std::string input(reinterpret_cast<const char*>(data), size);
  // No password: nothing is ever written by the target.
  kel::ProgressiveSaver p("");
  p.read_plain(input);
  const auto& ids = p.monster_unlocked();
  for (std::size_t i = 0; i < ids.size(); ++i) {
    FUZZ_CHECK(ids[i] > 0 && ids[i] < kel::ProgressiveSaver::kMaxMonsterId);
    FUZZ_CHECK(std::count(ids.begin(), ids.end(), ids[i]) == 1, "each id once");
  }
  kel::ProgressiveSaver back("");
  FUZZ_CHECK(back.read_plain(p.plain_text()).empty(), "written lines read back without a problem");
  FUZZ_CHECK(back.monster_unlocked() == ids);
  FUZZ_CHECK(back.openid() == p.openid());
  return 0;
}

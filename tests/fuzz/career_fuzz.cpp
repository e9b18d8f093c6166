// A career file through the load and a booked game over. The input is the file's text.
// Whatever it holds: the record that comes out is a valid one (finite numbers, totals not
// below 0, the open difficulty and chapter in range, a version-4 install id), it saves and
// loads back to the same record with no problem found, and a game over booked on top of it
// (statistics and unlock rules) keeps it so.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "fuzz_check.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/c_round_data.h"
#include "game/core/save_game.h"
#include "game/core/setting.h"
#include "game/run/save_util.h"

namespace {

const kel::Setting& tables() {
  static kel::Setting* s = [] {
    auto* made = new kel::Setting();
    made->start();
    return made;
  }();
  return *s;
}

void check_valid(const kel::LocalStorage& r) {
  FUZZ_CHECK(kel::is_uuid4(r.uuid), r.uuid);
  FUZZ_CHECK(r.difficulty_unlock >= 1 && r.difficulty_unlock <= kel::LocalStorage::kMaxDifficulty);
  FUZZ_CHECK(r.chapter_unlock >= 1 && r.chapter_unlock <= kel::LocalStorage::kMaxChapter);
  for (const kel::CareerField& f : kel::career_fields()) {
    std::optional<double> v = r.number(f.name);
    if (!v) {
      FUZZ_CHECK(f.kind == kel::CareerKind::max_record || f.kind == kel::CareerKind::min_record, f.name);
      continue;
    }
    FUZZ_CHECK(std::isfinite(*v), f.name);
    if (f.kind == kel::CareerKind::total) FUZZ_CHECK(*v >= 0, f.name);
  }
}

void check_round_trip(const kel::LocalStorage& r) {
  kel::LocalStorage back;
  kel::LocalStorage::ReadResult read = back.read_text(r.to_text());
  FUZZ_CHECK(read.parsed && read.problems.empty() && !read.uuid_replaced, read.problems.empty() ? "" : read.problems[0]);
  FUZZ_CHECK(back == r, "a saved record loads back the same");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::quiet_log();
  const kel::Setting& setting = tables();
  const std::string input(reinterpret_cast<const char*>(data), size);
  kel::LocalStorage record;
  record.read_text(input);
  check_valid(record);
  check_round_trip(record);

  // A game over on top: a won run of the third difficulty with a few counters.
  kel::C_RoundData rd;
  rd.set_type_v("passed_stage", 20);
  rd.set_type_v("difficulty", 3);
  rd.set_type_v("chapter", 1);
  rd.set_type_v("kill_normal", static_cast<double>(size));
  kel::C_RoleAttr attr;
  attr.attr.set_by_cfg("1002");
  attr.attr.set(kel::Attr::atk_range, static_cast<double>(size % 200));
  kel::SaveUtil::upgrade_save_data(record, rd, attr);
  kel::SaveUtil::read_cfg_unlock(record, setting, &rd);
  check_valid(record);
  check_round_trip(record);
  return 0;
}

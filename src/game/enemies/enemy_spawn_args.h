// The spawn arguments a monster is configured with before it enters the tree, made from
// its `monster` row for a level. Two keys may be absent (a hand-made record): `hit_rate`
// then reads 0 and `tenacity_health` 1.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kel {

struct MonsterCfg;
struct LevelRate;

struct EnemySpawnArgs {
  std::int64_t id = 0;
  std::string name{};
  double hp = 0.0;
  double def = 0.0;
  std::optional<double> tenacity_health{};
  double speed = 0.0;
  double attack = 0.0;
  std::optional<double> hit_rate{};
  double max_speed = 0.0;
  double gold_drop = 0.0;
  double exp_drop = 0.0;
  std::string behavior{};
  std::string monster_type{};

  double tenacity_or_default() const { return tenacity_health.value_or(1.0); }
  double hit_rate_or_default() const { return hit_rate.value_or(0.0); }

  // The arguments of a row at level `level` (1 = no level bonus) under the level's factors,
  // carrying `gold` as the gold it drops.
  static EnemySpawnArgs from_row(const MonsterCfg& row, int level, const LevelRate& rate, double gold);
};

}  // namespace kel

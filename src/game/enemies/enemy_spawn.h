// Monsters made from their rows: the spawn arguments of a `monster` row at a level, the
// monster of an id configured with them (its player and place set, not yet in the tree),
// and the monsters of a `group` row. Bad input never stops the rest: an id without a row
// or without a scene, and a group that names one, are logged and skipped.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "game/enemies/enemy.h"
#include "game/tables/rows.h"

namespace kel {

struct SpawnRequest {
  int level = 1;      // 1: no level bonus
  LevelRate rate{};   // the level's factors
  FighterBase* player = nullptr;
  eng::Vec2 position;
};

// The configured monster of an id, or null (logged) when it has no row or no scene.
std::unique_ptr<Enemy> make_enemy(std::int64_t id, const SpawnRequest& request);

// The monsters of a group in the row's order, the i-th placed by `place(i)`; null (and
// nothing made) for a group without a row. Missing monsters are logged and left out.
using PlaceFn = std::function<eng::Vec2(int index)>;
std::vector<std::unique_ptr<Enemy>> make_group(std::int64_t group_id, const SpawnRequest& request,
                                               const PlaceFn& place);

// Reads "1101,1102,1305" (spaces allowed); a part that is no whole number is reported in
// `bad` and skipped.
std::vector<std::int64_t> parse_monster_ids(const std::string& text, std::vector<std::string>* bad = nullptr);

}  // namespace kel

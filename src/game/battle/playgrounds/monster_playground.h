// The plain monster playground ("playgrounds/monster_playground"): the hero in a room of
// style 3 ("RoomStyle3"), standing 250 px above the room's bridge teleporter, with at most
// one monster. `create_boss(id)` places a monster of that row at the room's centre with
// 1000 hit points and no level bonus, named "T100"; the game's flow never calls it, the
// debug start option `--monsters ID` does (the first id given), so that one monster can be
// watched alone against the hero. `--hazards ID,...` places those map hazards around the
// hero as in the monster playground, to watch an operator at work.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/handle.h"
#include "game/battle/playgrounds/room_playground.h"

namespace eng {
class SceneRegistry;
}

namespace kel {

class Enemy;

class MonsterPlayground : public RoomPlayground {
 public:
  static constexpr const char* kPath = "playgrounds/monster_playground";
  static constexpr double kHp = 1000.0;
  static constexpr const char* kName = "T100";
  static constexpr eng::Vec2 kAboveBridge{0, -250};

  MonsterPlayground();

  // The monster of `monster_id` at the room's centre, hunting the hero; null (logged) for
  // an id without a row or a scene.
  Enemy* create_boss(std::int64_t monster_id = 1101);
  Enemy* monster() const;

  void _ready() override;

 private:
  std::int64_t asked_ = 0;
  std::vector<std::int64_t> hazards_;
  eng::NodeRef<Enemy> monster_;
};

}  // namespace kel

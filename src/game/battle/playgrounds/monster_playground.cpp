/*
 * Stands the hero in one room and adds a monster and hazards on request. The constructor reads the
 * command line into `asked_` and `hazards_` and places the hero; `_ready()` spawns from those
 * values after the base class has run, so the hazards are laid around the hero's position at that
 * time.
 */
#include "game/battle/playgrounds/monster_playground.h"

#include <string>
#include <vector>

#include "game/battle/playgrounds/arena.h"
#include "game/battle/playgrounds/enemy_playground.h"
#include "game/battle/room.h"
#include "game/core/services.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_spawn.h"
#include "game/player/player.h"

namespace kel {

MonsterPlayground::MonsterPlayground()
    : RoomPlayground("MonsterPlayground", 3, "RoomStyle3", "单怪试验场  --monsters ID 放一只怪") {
  write_playground_status(kHero, Arena::kFirstGun);
  const std::vector<std::string> args = playground_args();
  if (const std::vector<std::int64_t> ids = debug_start_monsters(args); !ids.empty()) asked_ = ids.front();
  hazards_ = debug_start_ids(args, "--hazards");
  if (Teleporter* bridge = room()->bridge_teleporter) player()->set_position(bridge->position() + kAboveBridge);
}

void MonsterPlayground::_ready() {
  RoomPlayground::_ready();
  // 0 means that no id was given, and the room stays without a monster.
  if (asked_ != 0) create_boss(asked_);
  place_playground_hazards(*this, hazards_, player()->global_position(), EnemyPlayground::kHazardDistance,
                           EnemyPlayground::kHazardDamage);
}

Enemy* MonsterPlayground::monster() const { return monster_.get(); }

Enemy* MonsterPlayground::create_boss(std::int64_t monster_id) {
  std::unique_ptr<Enemy> e =
      make_enemy(monster_id, {.level = 1, .player = player(), .position = room()->center()});
  if (!e) return nullptr;
  // Starts from the arguments `make_enemy()` filled in and changes just the hit points and the
  // name, so the level, hero and position stay. The second `setup()` comes before the monster
  // enters the tree.
  EnemySpawnArgs a = e->_args;
  a.hp = kHp;
  a.name = kName;
  e->setup(a);
  Enemy* placed = add_child(std::move(e));
  monster_ = eng::NodeRef<Enemy>(placed);
  return placed;
}

}  // namespace kel

/*
 * Builds an enemy whose outline, colours and body sizes follow from its monster type, gives it the
 * chasing move logic, and announces the end of the boss fight once a boss has been torn down.
 */
#include "game/battle/row_monster.h"

#include "game/core/event_bus.h"
#include "game/core/services.h"
#include "game/enemies/behaviors/moving_logic.h"
#include "game/enemies/enemy_scene.h"

namespace kel {

RowMonster::RowMonster(std::string name) : EnemyBase(std::move(name)) {}

std::unique_ptr<RowMonster> RowMonster::build(std::int64_t id, const std::string& monster_type) {
  using O = EnemyStyle::Outline;
  EnemyStyle style{.fill = eng::Color::hex(0xb07a4a), .outline = eng::Color::hex(0x2a1806), .outline_shape = O::ring};
  EnemyBody body{};
  // A type that is neither "boss" nor "elite" keeps the defaults above; it is not an error.
  if (monster_type == "boss") {
    style = {.fill = eng::Color::hex(0x8e2430), .outline = eng::Color::hex(0xffd34d), .outline_shape = O::spikes,
             .radius = 96.0, .centre = {0, -90}};
    body = {.body_radius = 70, .hurt_radius = 90, .agent_neighbor_distance = 320};
  } else if (monster_type == "elite") {
    style = {.fill = eng::Color::hex(0xc0602a), .outline = eng::Color::hex(0xffe08a),
             .outline_shape = O::double_ring, .radius = 60.0};
    body = {.body_radius = 42, .hurt_radius = 56};
  }
  auto e = build_enemy<RowMonster>(id, style, body);
  e->move_logic = std::make_unique<MovingLogic>();
  return e;
}

void RowMonster::destroy() {
  // Read before the base teardown, so that the answer cannot depend on what that leaves of the
  // monster.
  const bool boss = is_boss();
  EnemyBase::destroy();
  // The run frame ignores the event while the field is being cleared.
  if (boss) {
    if (Services* s = services_if_any()) s->event_bus().final_boss_game_over.emit();
  }
}

}  // namespace kel

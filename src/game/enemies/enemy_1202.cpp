#include "game/enemies/enemy_1202.h"

#include "game/enemies/behaviors/attack_logic.h"
#include "game/enemies/behaviors/moving_logic.h"
#include "game/enemies/enemy_scene.h"

namespace kel {

Enemy1202::Enemy1202() : EnemyBase("Enemy1202") {
  move_logic = std::make_unique<MovingLogic>();
  auto attack = std::make_unique<AttackLogic>();
  attack->cooldown = 1.5;
  attack->fire_range_max = 130;
  attack_logic = std::move(attack);
}

void Enemy1202::on_ready() {
  EnemyBase::on_ready();
  weapon_.arm(*this);
  if (eng::SkeletonSprite* s = skeleton()) {
    s->animation_event.connect(this, [this](eng::TrackEntryRef e, std::string ev) { _on_animation_event(e, ev); });
  }
}

void Enemy1202::animate_fire() {
  start(melee_swing(this, &weapon_, {.animation = "attack1", .empty_track_after = true}));
}

void Enemy1202::_on_animation_event(const eng::TrackEntryRef&, const std::string& event) {
  if (event != "fire" || catching_cutter || !weapon_.hitbox() || !attack_logic) return;
  weapon_.set_on(true);
}

void Enemy1202::destroy() {
  weapon_.free_bone();
  EnemyBase::destroy();
}

std::unique_ptr<Enemy> Enemy1202::build() {
  auto e = build_enemy<Enemy1202>(1202, {.fill = eng::Color::hex(0x7f8c99), .outline = eng::Color::hex(0xe0e4e8),
                                         .outline_shape = EnemyStyle::Outline::hexagon});
  e->weapon().attach(*e, "weapon", 56);
  return e;
}

}  // namespace kel

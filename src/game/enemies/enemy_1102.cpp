/*
 * Runs a melee monster whose swing and hit are separate steps: `animate_fire` starts the "attack"
 * swing, and the skeleton's "fire" event then triggers the attack logic and switches the weapon
 * hitbox on. `build` attaches the weapon and the angry head first; `on_ready` later arms that
 * weapon and connects the event handler.
 */
#include "game/enemies/enemy_1102.h"

#include "game/enemies/behaviors/attack_logic.h"
#include "game/enemies/behaviors/moving_logic.h"
#include "game/enemies/enemy_scene.h"

namespace kel {

Enemy1102::Enemy1102() : EnemyBase("Enemy1102") {
  move_logic = std::make_unique<MovingLogic>();
  auto attack = std::make_unique<WarningAttack>();
  attack->cooldown = 1.5;
  attack->fire_range_max = 130;
  // Wider than the fire range: a hero at 200 is inside this one but still outside the 130.
  attack->warning_range = 320;
  attack_logic = std::move(attack);
}

void Enemy1102::on_ready() {
  EnemyBase::on_ready();
  weapon_.arm(*this);
  // The scene connects the skeleton's events to the handler.
  if (eng::SkeletonSprite* s = skeleton()) {
    s->animation_event.connect(this, [this](eng::TrackEntryRef e, std::string ev) { _on_animation_event(e, ev); });
  }
}

void Enemy1102::animate_fire() { start(melee_swing(this, &weapon_, {.animation = "attack"})); }

void Enemy1102::_on_animation_event(const eng::TrackEntryRef&, const std::string& event) {
  // Other animation events pass through here too and are ignored.
  if (event != "fire" || !weapon_.hitbox() || !attack_logic) return;
  attack_logic->fire();
  weapon_.set_on(true);
}

void Enemy1102::animate_warning_start() { show_angry(angry_, true); }
void Enemy1102::animate_warning_end() { show_angry(angry_, false); }

void Enemy1102::destroy() {
  weapon_.free_bone();
  EnemyBase::destroy();
}

std::unique_ptr<Enemy> Enemy1102::build() {
  auto e = build_enemy<Enemy1102>(1102, {.fill = eng::Color::hex(0xc98b3a), .outline = eng::Color::hex(0x5a3410),
                                         .outline_shape = EnemyStyle::Outline::square});
  e->weapon().attach(*e, "weapon", 56);
  e->angry_ = add_angry_node(*e);
  return e;
}

}  // namespace kel

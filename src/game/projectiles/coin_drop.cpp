/*
 * Plays a timed fall by moving only the picture; the node and its hitbox stay on the mark from the
 * start. setup and set_hitbox_cfg come before the node enters the tree, because _ready copies the
 * kind and rate into the hitbox once. From then on age_ns alone decides when the hitbox comes on
 * and when the coin ends.
 */
#include "game/projectiles/coin_drop.h"

#include "game/combat/combat_context.h"
#include "game/combat/hitbox.h"
#include "game/view/skill_looks.h"

namespace kel {

namespace {
constexpr double kFallHeight = 400.0;  // px above its mark where the coin starts
}

CoinDrop::CoinDrop() : StrikeNode(combat::spawn_name("CoinDrop")) {
  look_ = make_child<SkillLook>(SkillLookKind::big_coin, kRadius * 0.7);
  // Off from the start, until it lands.
  add_hitbox(eng::CircleShape2D{kRadius})->set_disabled(true);
}

void CoinDrop::setup(eng::EntityId attacker, eng::EntityId weapon, const std::string& damage_type, eng::Vec2 position) {
  set_position(position);
  make_entity(std::make_unique<C_Bullet>(0.0, eng::Vec2{}, attacker, weapon, 0.0, damage_type));
}

void CoinDrop::_ready() {
  setup_hitbox_from_record(battle_damage_type);
  hitbox_->desc.damage_const_rate = damage_const_rate;
  track0 = "attack";
  track0_speed = 3.0;
  if (look_) look_->set_position({0, -kFallHeight});
}

void CoinDrop::_physics_process(double delta) {
  if (destroyed) return;
  age_ns += eng::to_nanos(delta);
  const double t = eng::to_seconds(age_ns);
  // A linear fall: at 0.2 s the picture is 200 px up, at 0.4 s it is down, and max keeps it from
  // sinking below the mark.
  if (look_) look_->set_position({0, -kFallHeight * std::max(0.0, 1.0 - t / kArmAt)});
  if (!armed_ && age_ns > eng::to_nanos(kArmAt)) {
    armed_ = true;
    hitbox_->set_disabled(false);
  }
  if (age_ns > eng::to_nanos(kEndAt)) _destroy();
}

std::unique_ptr<CoinDrop> build_coin_drop() { return std::make_unique<CoinDrop>(); }

}  // namespace kel

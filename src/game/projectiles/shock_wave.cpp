/*
 * Ages a strike by physics steps, fading its look and switching its hitbox on once, until the end
 * of an animation destroys it. setup has to come before the node enters the tree, since _ready
 * fills the hitbox from the record made there. The animation is also set to run on physics steps,
 * so it advances together with the age.
 */
#include "game/projectiles/shock_wave.h"

#include "engine/anim/animation_player.h"
#include "game/combat/combat_context.h"
#include "game/combat/hitbox.h"
#include "game/view/skill_looks.h"

namespace kel {

ShockWave::ShockWave() : StrikeNode(combat::spawn_name("ShockWave")) {
  look_ = make_child<SkillLook>(SkillLookKind::shock_wave, kRadius);
  // Off from the start: a box switched off once in the tree would still strike on its
  // first step.
  add_hitbox(eng::CircleShape2D{kRadius})->set_disabled(true);
  player_ = make_child<eng::AnimationPlayer>("AnimationPlayer");
  player_->set_process_callback(eng::AnimationProcess::Physics);
  player_->create_animation("attack", kAttackLength);
}

void ShockWave::setup(eng::Vec2 position, eng::EntityId attacker, const std::string& damage_type, double damage_rate,
                      eng::EntityId host) {
  set_position(position);
  damage_const_rate = damage_rate;
  host_id = host;
  make_entity(std::make_unique<C_Bullet>(0.0, eng::Vec2{}, attacker, eng::kNoEntity, 0.0, damage_type));
}

void ShockWave::_ready() {
  setup_hitbox_from_record(DamageEventType::EXTEND_DAMAGE);
  // The record carries neither rate, so both go into the hitbox's desc by hand once it is set up.
  hitbox_->desc.damage_const_rate = damage_const_rate;
  hitbox_->desc.knockback_rate = kKnockbackRate;
  player_->animation_finished.connect(this, [this](const std::string&) { _destroy(); });
  player_->play("attack");
}

void ShockWave::_physics_process(double delta) {
  if (destroyed) return;
  age_ns += eng::to_nanos(delta);
  // Falls in a line from 1 to 0: at 0.3 s of the 0.6 s it is 0.5.
  if (look_) look_->strength = 1.0 - eng::to_seconds(age_ns) / kAttackLength;
  if (!armed_ && age_ns > eng::to_nanos(effect_time)) {
    armed_ = true;
    hitbox_->set_disabled(false);
  }
}

std::unique_ptr<ShockWave> build_shock_wave() { return std::make_unique<ShockWave>(); }

}  // namespace kel

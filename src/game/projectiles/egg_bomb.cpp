/*
 * Runs a trap in two stages: EggBomb only detects, and the ChickenFire it spawns does the
 * striking. The egg keeps the fire's settings from its own setup and passes them on at the first
 * touch by a body in the ENEMY group. After that the two are separate nodes, each counting the
 * same alive_time for itself. The fire has an entity and a record, the egg has neither.
 */
#include "game/projectiles/egg_bomb.h"

#include "engine/physics/area_2d.h"
#include "engine/physics/physics_body_2d.h"
#include "game/combat/combat_context.h"
#include "game/combat/hitbox.h"
#include "game/core/music_res.h"
#include "game/core/services.h"
#include "game/view/skill_looks.h"

namespace kel {

// --- ChickenFire

ChickenFire::ChickenFire() : StrikeNode(combat::spawn_name("ChickenFire")) {
  look_ = make_child<SkillLook>(SkillLookKind::chicken_fire, kRadius);
  add_hitbox(eng::CircleShape2D{kRadius});
}

void ChickenFire::setup(double seconds, eng::EntityId attacker, const std::string& type, double cd, eng::Vec2 position,
                        double damage_rate) {
  alive_time = seconds;
  effect_cd = cd;
  damage_const_rate = damage_rate;
  set_position(position);
  make_entity(std::make_unique<C_Bullet>(0.0, eng::Vec2{}, attacker, eng::kNoEntity, 0.0, type));
}

void ChickenFire::_ready() {
  setup_hitbox_from_record(DamageEventType::EXTEND_DAMAGE);
  hitbox_->desc.damage_const_rate = damage_const_rate;
}

void ChickenFire::_physics_process(double delta) {
  if (destroyed) return;
  const eng::Nanos step = eng::to_nanos(delta);
  age_ns += step;
  // Fades to half strength over its life: with an alive_time of 4 s, strength is 0.75 at 2 s. The
  // test on alive_time avoids a division by zero.
  if (look_ && alive_time > 0) look_->strength = 1.0 - 0.5 * eng::to_seconds(age_ns) / alive_time;
  if (age_ns > eng::to_nanos(alive_time)) {
    _destroy();
    return;
  }
  // Reached only while the fire lives, so the step that ends it re-arms nothing.
  rearm_every(step, effect_cd);
}

// --- EggBomb

EggBomb::EggBomb() : eng::Node2D(combat::spawn_name("EggBomb")) {
  look_ = make_child<SkillLook>(SkillLookKind::egg, 26.0);
  area_ = add_enemy_detector(this, kDetectRadius);
  area_->body_entered.connect(this, [this](eng::PhysicsBody2D* b) { _on_area_2d_body_entered(b); });
}

void EggBomb::setup(double seconds, eng::EntityId attacker, const std::string& type, double cd, double damage_rate,
                    eng::Vec2 position) {
  alive_time = seconds;
  from_attr_id = attacker;
  damage_type = type;
  effect_cd = cd;
  damage_const_rate = damage_rate;
  set_position(position);
}

void EggBomb::_ready() {
  track0 = "appear";
  track0_speed = 0.8;
}

void EggBomb::_on_area_2d_body_entered(eng::PhysicsBody2D* body) {
  if (is_bomb || !body || !body->is_in_group("ENEMY")) return;
  // Set first, so that further bodies entering cannot hatch a second fire.
  is_bomb = true;
  std::unique_ptr<ChickenFire> fire = build_egg_chicken_fire();
  // Comes before the fire is placed, since its _ready fills the hitbox from the record made here.
  fire->setup(alive_time, from_attr_id, damage_type, effect_cd, position(), damage_const_rate);
  place_deferred(combat::effect_layer(), std::move(fire));
  track0 = "attack";
  track0_speed = 1.0;
  if (look_) look_->stage = 1;
  if (Services* s = services_if_any()) s->music_res().ui_sound_play("sound_chicken_roar");
  free_in_ns_ = eng::to_nanos(alive_time);
}

void EggBomb::_physics_process(double delta) {
  // Negative means not hatched yet, which is how the egg waits without a limit.
  if (free_in_ns_ < 0) return;
  free_in_ns_ -= eng::to_nanos(delta);
  if (free_in_ns_ <= 0) queue_free();
}

std::unique_ptr<EggBomb> build_egg_bomb() { return std::make_unique<EggBomb>(); }
std::unique_ptr<ChickenFire> build_egg_chicken_fire() { return std::make_unique<ChickenFire>(); }

}  // namespace kel

/*
 * Builds a wave around an enemy-side hitbox, moves it in a straight line each physics step and
 * frees it on its first hit or when its time is up. send_punch fills in every value before the
 * wave joins the effect layer, because _ready reads the entity, rate, start and direction just
 * once.
 */
#include "game/bosses/punch_effect.h"

#include <memory>

#include "engine/physics/collision_object_2d.h"
#include "engine/render/canvas.h"
#include "game/bosses/boss.h"
#include "game/enemies/behaviors/moving_logic.h"
#include "game/combat/combat_context.h"
#include "game/combat/hitbox.h"

namespace kel {

eng::Color punch_color() { return eng::Color::hex(0xd0744d); }

PunchEffect::PunchEffect() : eng::Node2D("PunchEffect") {
  auto hit = std::make_unique<Hitbox>("Hitbox", HitSide::enemy);
  hit->make_child<eng::CollisionShape2D>("Shape", eng::RectangleShape2D{{140, 44}});
  hitbox_ = add_child(std::move(hit));
}

void PunchEffect::set_data(eng::EntityId id, eng::Vec2 dir, eng::Vec2 pos, double rate) {
  entity_id_ = id;
  dir_ = dir.normalized();
  start_ = pos;
  rate_ = rate;
}

void PunchEffect::_ready() {
  hitbox_->setup({.fighter_entity_id = entity_id_,
                  .damage_type = "melee_damage",
                  .damage_event_type = DamageEventType::ENEMY_BODY_DAMAGE,
                  .damage_const_rate = rate_});
  // Gone after its first hit.
  hitbox_->hit_target.connect(this, [this](const DamageEvent&) { queue_free(); });
  set_global_position(start_);
  // Turns the local y axis onto the flight direction, so the 140 px side of the band lies across
  // its path. For a flight along (1, 0) the rotation is -90 degrees.
  set_rotation(dir_.angle() - eng::kPi / 2.0);
}

void PunchEffect::_physics_process(double delta) {
  life_ += delta;
  if (life_ >= keep_alive) {
    queue_free();
    return;
  }
  // With the default 800 px/s and 5 s a wave that hits nothing covers about 4000 px.
  set_global_position(global_position() + dir_ * speed * delta);
}

void PunchEffect::_draw(eng::Canvas& c) {
  eng::Color col = tint;
  col.a = 0.85f;
  c.draw_rect({{-70, -22}, {140, 44}}, col);
  c.draw_rect_outline({{-70, -22}, {140, 44}}, eng::Color{0.2f, 0.1f, 0.05f, 1}, 3.0);
}

PunchEffect* send_punch(Boss& boss, eng::Vec2 dir, bool tinted, double speed, double rate) {
  auto w = std::make_unique<PunchEffect>();
  // The offset follows the locked aim even when dir differs, so waves sent in several directions
  // share one starting point.
  w->set_data(boss.entity_id, dir, boss.global_position() + boss.lock_target_dir * PunchEffect::kReach, rate);
  w->speed = speed;
  if (tinted) w->tint = punch_color();
  return add_effect(std::move(w), true);
}

}  // namespace kel

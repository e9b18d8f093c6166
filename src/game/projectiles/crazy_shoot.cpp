#include "game/projectiles/crazy_shoot.h"

#include "engine/anim/animation_player.h"
#include "game/combat/combat_context.h"
#include "game/combat/hitbox.h"
#include "game/view/skill_looks.h"

namespace kel {

// --- CrazyOneShoot

CrazyOneShoot::CrazyOneShoot(std::string name) : StrikeNode(std::move(name)) {
  look_ = make_child<SkillLook>(SkillLookKind::crazy_shot, kRadius);
  look_->hide();
  // Off until its delay is over (from the start: once in the tree, a switch comes a step late).
  add_hitbox(eng::CircleShape2D{kRadius})->set_disabled(true);
  player_ = make_child<eng::AnimationPlayer>("AnimationPlayer");
  player_->set_process_callback(eng::AnimationProcess::Physics);
  player_->create_animation("atk", kAtkLength);
  player_->animation_finished.connect(this, [this](const std::string&) { _destroy(); });
}

void CrazyOneShoot::setup(eng::EntityId attacker, eng::EntityId weapon, const std::string& damage_type) {
  make_entity(std::make_unique<C_Bullet>(0.0, eng::Vec2{}, attacker, weapon, 0.0, damage_type));
  age_ns = 0;
  waiting_ = true;
}

void CrazyOneShoot::_physics_process(double delta) {
  if (destroyed || !waiting_) {
    if (look_ && striking && !destroyed) look_->strength = 1.0 - player_->current_animation_position() / kAtkLength;
    return;
  }
  age_ns += eng::to_nanos(delta);
  if (age_ns < eng::to_nanos(delay_time)) return;
  // The set-up read now, after the wait: the configuration given after `setup` holds.
  waiting_ = false;
  striking = true;
  hitbox_->set_disabled(false);
  setup_hitbox_from_record(battle_damage_type);
  hitbox_->desc.damage_const_rate = damage_const_rate;
  if (look_) look_->show();
  player_->play("atk");
}

// --- CrazyShoots

CrazyShoots::CrazyShoots() : eng::Node2D(combat::spawn_name("CrazyShoots")) {
  // Four slashes at the corners around the hero, each turned outward.
  constexpr double kOut = 150.0;
  for (int k = 0; k < 4; ++k) {
    auto shot = std::make_unique<CrazyOneShoot>("CrazyOneShoot" + std::to_string(k + 1));
    const double a = eng::kPi / 4 + k * eng::kPi / 2;
    shot->set_position(eng::Vec2::from_angle(a) * kOut);
    shot->set_rotation(a);
    shots_[static_cast<size_t>(k)] = eng::NodeRef<CrazyOneShoot>(add_child(std::move(shot)));
  }
}

void CrazyShoots::_ready() { set_position(kRide); }

void CrazyShoots::setup(eng::EntityId attacker, eng::EntityId weapon, const std::string& damage_type,
                        DamageEventType type, double damage_rate) {
  for (int k = 1; k <= 4; ++k) {
    CrazyOneShoot* s = shots_[static_cast<size_t>(k - 1)].get();
    if (!s) continue;
    s->delay_time = 0.1 * k;
    s->setup(attacker, weapon, damage_type);
    s->set_hitbox_cfg(type, damage_rate);
  }
}

void CrazyShoots::_physics_process(double delta) {
  if (is_queued_for_deletion()) return;
  age_ns += eng::to_nanos(delta);
  if (age_ns <= eng::to_nanos(alive_time)) return;
  // The slashes still playing end with it, their entities first.
  for (const eng::NodeRef<CrazyOneShoot>& s : shots_) {
    if (CrazyOneShoot* shot = s.get()) shot->_destroy();
  }
  queue_free();
}

std::unique_ptr<CrazyShoots> build_crazy_shoots() { return std::make_unique<CrazyShoots>(); }

}  // namespace kel

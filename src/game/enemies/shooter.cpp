/*
 * Runs one attack along two paths that start from the same skeleton animation. fire_task plays it,
 * waits out its length and reports the end to the attack logic, while the skeleton's "fire" event
 * releases the projectiles in between. Neither path waits for the other, so an attack that
 * releases nothing still ends normally.
 */
#include "game/enemies/shooter.h"

#include "game/core/constant.h"
#include "game/enemies/behaviors/attack_logic.h"
#include "game/enemies/behaviors/moving_logic.h"
#include "game/enemies/enemy_scene.h"
#include "game/projectiles/enemy/enemy_projectile_scenes.h"
#include "game/weapons/virtual_weapon.h"

namespace kel {

// The body reads desc, not s, because s has already been moved from.
Shooter::Shooter(std::string name, ShooterDesc s) : EnemyBase(std::move(name)), desc(std::move(s)) {
  auto moves = std::make_unique<MoveKeepRange>();
  moves->keep_min_range = desc.keep_range;
  move_logic = std::move(moves);
  auto attack = std::make_unique<WarningAttack>();
  attack->cooldown = desc.cooldown;
  attack->fire_range_max = desc.fire_range_max;
  attack->warning_range = desc.warning_range;
  attack->projectile_speed = desc.projectile_speed;
  attack_logic = std::move(attack);
}

void Shooter::add_shooter_parts(bool aim_sprite) {
  angry_ = add_angry_node(*this);
  if (aim_sprite) aim_sprite_ = add_child(VirtualWeapon::build());
}

void Shooter::on_ready() {
  EnemyBase::on_ready();
  if (eng::SkeletonSprite* s = skeleton()) {
    s->animation_event.connect(this, [this](eng::TrackEntryRef e, std::string ev) { _handle_fire(e, ev); });
  }
}

void Shooter::animate_fire() { start(fire_task()); }

eng::Task<> Shooter::fire_task() {
  const eng::TrackEntryRef e = set_animation("attack", false, Constant::TRACK::ATTACK1);
  const double length = e ? e->animation_end() : 0.0;
  // With no track entry or a zero length there is no wait, and the logic is told at once that the
  // attack is over.
  if (length > 0) co_await wait_seconds(length);
  if (!attack_logic) co_return;
  animate_fire_end();
  attack_logic->animation_finished();
  set_empty_animation(Constant::TRACK::ATTACK1);
}

eng::Vec2 Shooter::muzzle_point() const {
  eng::SkeletonSprite* s = skeleton();
  return s && s->find_bone("weapon") ? s->bone_global_position("weapon") : global_position();
}

void Shooter::_handle_fire(const eng::TrackEntryRef&, const std::string& event) {
  if (event != "fire" || is_destroyed) return;
  const std::optional<eng::Vec2> aim = player_aim();
  if (!aim) return;
  if (aim_sprite_ && skeleton()) {
    aim_sprite_->look(*aim);
    aim_sprite_->update_gun_position(*skeleton());
  }
  const eng::Vec2 from = muzzle_point();
  // The direction runs from the muzzle, not the body's centre, so an unturned shot passes through
  // the aim point. Turns of {-10, 0, 10} would fire three shots in that order, all from this one
  // point and aim.
  const eng::Vec2 dir = from.direction_to(*aim);
  for (double deg : desc.turns) fire_with_dir(dir.rotated(eng::deg_to_rad(deg)), from);
}

void Shooter::fire_with_dir(eng::Vec2 dir, eng::Vec2 pos) {
  // The speed is read from the attack logic at each shot, so a change made there after
  // construction takes effect; desc serves only when there is no logic.
  fire_enemy_shot(this, {.path = desc.path,
                         .dir = dir,
                         .pos = pos,
                         .range = 99999,
                         .speed = attack_logic ? attack_logic->projectile_speed : desc.projectile_speed,
                         .damage_value = damage_value});
}

void Shooter::animate_warning_start() { show_angry(angry_, true); }
void Shooter::animate_warning_end() { show_angry(angry_, false); }

}  // namespace kel

/*
 * Sprays flame from a weapon sprite that carries both a hitbox and a particle emitter.
 * animate_fire runs fire_task, which plays the attack; the skeleton's "fire" event turns the spray
 * on part way through, and animate_fire_end turns it off before the attack logic hears that the
 * attack is over. add_spray must have built the parts before on_ready can arm the hitbox.
 * Enemy1207 reuses the whole sequence with other names and colours.
 */
#include "game/enemies/enemy_1107.h"

#include "engine/anim/particles_2d.h"
#include "engine/physics/collision_object_2d.h"
#include "game/combat/hitbox.h"
#include "game/core/constant.h"
#include "game/enemies/behaviors/attack_logic.h"
#include "game/enemies/behaviors/moving_logic.h"
#include "game/enemies/enemy_scene.h"
#include "game/enemies/melee_weapon.h"
#include "game/weapons/virtual_weapon.h"

namespace kel {

namespace {
// The flame reaches this far from the nozzle (the aim sprite's art points along -x).
constexpr double kFlameReach = 220.0;
constexpr double kFlameWidth = 70.0;
}  // namespace

Enemy1107::Enemy1107() : Enemy1107("Enemy1107") {}

// Takes the name so that a derived monster gets the same logics under its own.
Enemy1107::Enemy1107(std::string name) : EnemyBase(std::move(name)) {
  move_logic = std::make_unique<MovingLogic>();
  auto attack = std::make_unique<WarningAttack>();
  attack->cooldown = 2.0;
  attack->fire_range_max = 240;
  // Wider than the fire range: a hero at 300 is warned of but not yet fired at, one at 200 is in
  // reach of both.
  attack->warning_range = 450;
  attack_logic = std::move(attack);
}

void Enemy1107::on_ready() {
  EnemyBase::on_ready();
  if (eng::SkeletonSprite* s = skeleton()) {
    s->animation_event.connect(this, [this](eng::TrackEntryRef e, std::string ev) { _on_animation_event(e, ev); });
  }
  if (fire_hitbox_) arm_monster_hitbox(*fire_hitbox_, *this);
}

void Enemy1107::animate_fire() { start(fire_task()); }

eng::Task<> Enemy1107::fire_task() {
  const eng::TrackEntryRef e = set_animation("attack", false, Constant::TRACK::ATTACK1);
  const double length = e ? e->animation_end() : 0.0;
  // With no track entry or a zero length there is nothing to wait for, and the attack ends within
  // the same call instead of leaving the logic in its firing state.
  if (length > 0) co_await wait_seconds(length);
  animate_fire_end();
  if (attack_logic) attack_logic->animation_finished();
}

void Enemy1107::_on_animation_event(const eng::TrackEntryRef&, const std::string& event) {
  if (event != "fire" || is_destroyed) return;
  if (fire_hitbox_) fire_hitbox_->set_disabled(false);
  if (fire_particles_) fire_particles_->set_emitting(true);
  if (weapon_) {
    // Without an aim point the weapon keeps its last direction, and the spray still runs.
    if (const std::optional<eng::Vec2> aim = player_aim()) weapon_->look(*aim);
    if (skeleton()) weapon_->update_gun_position(*skeleton());
  }
}

void Enemy1107::animate_fire_end() {
  _move_locked = false;
  if (fire_hitbox_) fire_hitbox_->set_disabled(true);
  if (fire_particles_) fire_particles_->set_emitting(false);
  set_empty_animation(Constant::TRACK::ATTACK1);
}

void Enemy1107::animate_warning_start() { show_angry(angry_, true); }
void Enemy1107::animate_warning_end() { show_angry(angry_, false); }

void Enemy1107::add_spray(Enemy1107& e, const SprayLook& look) {
  e.weapon_ = e.add_child(VirtualWeapon::build());
  e.weapon_->color = look.weapon;
  auto box = std::make_unique<Hitbox>(look.hitbox, HitSide::enemy);
  auto* shape = box->make_child<eng::CollisionShape2D>("Shape", eng::RectangleShape2D{{kFlameReach, kFlameWidth}});
  // A rectangle is placed by its centre, hence half the reach. The centre is at -46 - 110 = -156,
  // so the box spans x from -266 to -46 and starts exactly where the particles leave.
  shape->set_position({-46 - kFlameReach / 2, 0});
  box->set_disabled(true);
  e.fire_hitbox_ = e.weapon_->add_child(std::move(box));
  // Owner and unique name go together: they let the node be looked up from the monster by name,
  // although it hangs below the weapon.
  e.fire_hitbox_->set_owner(&e);
  e.fire_hitbox_->set_unique_name_in_owner(true);
  auto* flame = e.weapon_->make_child<eng::Particles2D>(look.particles);
  flame->set_position({-46, 0});
  flame->set_direction({-1, 0});
  flame->set_spread(14);
  flame->set_amount(24);
  flame->set_lifetime(0.35);
  // With the 0.35 s lifetime a particle flies 500 * 0.35 = 175 to 650 * 0.35 = 227.5 px, which
  // roughly matches kFlameReach. Change speed, lifetime and reach together, or the flame no longer
  // shows where it hurts.
  flame->set_initial_velocity(500, 650);
  flame->set_radius(9);
  flame->set_color_ramp(look.ramp);
  flame->set_emitting(false);
  flame->set_owner(&e);
  flame->set_unique_name_in_owner(true);
  e.fire_particles_ = flame;
  e.angry_ = add_angry_node(e);
}

std::unique_ptr<Enemy> Enemy1107::build() {
  auto e = build_enemy<Enemy1107>(1107, {.fill = eng::Color::hex(0xff7a1a),
                                         .outline = eng::Color::hex(0x5a1a00),
                                         .outline_shape = EnemyStyle::Outline::double_ring});
  // The last colour has zero alpha, so the flame fades out at its tip.
  add_spray(*e, {.ramp = {eng::Color{1.0f, 0.9f, 0.3f}, eng::Color{1.0f, 0.4f, 0.05f}, eng::Color{0.4f, 0.1f, 0.0f, 0.0f}}});
  return e;
}

}  // namespace kel

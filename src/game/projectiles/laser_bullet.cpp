/*
 * Runs a beam that holds one enemy, plus side links from that enemy to others, with damage that
 * climbs tick by tick. Setup stores the handles and makes the entity before the node enters the
 * tree; ready arms the hitbox on the first target. After that the main beam's physics step checks
 * weapon, age and target in that order, then draws, tops up links, moves the hitbox and pays a
 * tick. The main beam creates the links, tracks them by entity id and ends them when it loses its
 * target or is destroyed.
 */
#include "game/projectiles/laser_bullet.h"

#include <algorithm>

#include "game/combat/c_weapon.h"
#include "game/combat/combat_context.h"
#include "game/combat/hitbox.h"
#include "game/view/weapon_looks.h"

namespace kel {

namespace {

constexpr double kHitRadius = 26.0;

// A weapon entity that is gone, or has no C_Weapon, yields a rate of 0 instead of failing.
double weapon_rate(eng::EntityId weapon, WeaponAttr a) {
  C_Weapon* w = combat::find<C_Weapon>(weapon);
  return w ? w->attr.get(a) : 0.0;
}

// The enemy's aim point while it lives (for a link: while its node exists).
VictimNode* live(eng::Node* n) { return combat::victim_of(n); }

}  // namespace

// --- both

void BeamNode::arm(DamageEventType type, WeaponAttr first_rate, eng::Node* target) {
  if (!hitbox_) return;
  setup_hitbox_from_record(type);
  hitbox_->desc.damage_const_rate = weapon_rate(weapon_e_id, first_rate);
  // The hitbox is moved before it is switched on, so it does not open at its old place. With no
  // live target it opens where it is, and the next physics step closes it.
  if (VictimNode* v = live(target)) hitbox_->set_global_position(v->victim_aim_position());
  hitbox_->set_disabled(false);
}

// --- LaserBulletAttached

LaserBulletAttached::LaserBulletAttached() : BeamNode("LaserBulletAttached") {
  look_ = make_child<BeamLook>(true);
  add_hitbox(eng::CircleShape2D{kHitRadius});
}

eng::EntityId LaserBulletAttached::setup(eng::EntityId from, eng::EntityId weapon, eng::Node* start, eng::Node* enemy,
                                         double tick, const std::string& damage_type) {
  weapon_e_id = weapon;
  start_node = eng::NodeRef<eng::Node>(start);
  enemy_node = eng::NodeRef<eng::Node>(enemy);
  effect_cd = tick;
  make_entity(std::make_unique<C_Bullet>(0.0, eng::Vec2{}, from, weapon, 0.0, damage_type, 0));
  return entity_id;
}

void LaserBulletAttached::_ready() {
  arm(DamageEventType::EXTEND_DAMAGE, WeaponAttr::init_attached_rate, enemy_node.get());
}

void LaserBulletAttached::_physics_process(double delta) {
  if (destroyed || !hitbox_) return;
  if (!combat::find_entity(weapon_e_id)) {
    _destroy();
    return;
  }
  // Time is added before the target check, so it also builds up while the link is hidden. It is
  // paid back one tick per frame: after 1 s hidden with a 0.2 s tick, about five frames in a row
  // tick.
  effect_sum_ += eng::to_nanos(delta);
  VictimNode* from = live(start_node.get());
  VictimNode* to = live(enemy_node.get());
  // Losing either end only pauses the link and puts its rate back to the first value; ending it is
  // left to the main beam or to the loss of the weapon.
  if (!from || !to) {
    if (!hitbox_->disabled()) hitbox_->set_disabled(true);
    hide();
    hitbox_->desc.damage_const_rate = weapon_rate(weapon_e_id, WeaponAttr::init_attached_rate);
    return;
  }
  show();
  const eng::Vec2 aim = to->victim_aim_position();
  if (look_) {
    look_->from = to_local(from->victim_aim_position());
    look_->to = to_local(aim);
    look_->power = hitbox_->desc.damage_const_rate;
  }
  hitbox_->set_global_position(aim);
  if (effect_sum_ > eng::to_nanos(effect_cd)) {
    // The rate goes up before the hitbox is rearmed, so the new hit already uses it: a first rate
    // of 1.0 with a step of 0.5 strikes at 1.0, 1.5, 2.0.
    hitbox_->desc.damage_const_rate += weapon_rate(weapon_e_id, WeaponAttr::effect_attached_incr);
    effect_sum_ -= eng::to_nanos(effect_cd);
    rearm_hitbox();
  }
}

// --- LaserBullet

LaserBullet::LaserBullet() : BeamNode("LaserBullet") {
  look_ = make_child<BeamLook>(false);
  add_hitbox(eng::CircleShape2D{kHitRadius});
}

void LaserBullet::setup(eng::EntityId from, eng::EntityId weapon, eng::Node* fire, eng::Node* enemy, double alive,
                        double tick, const std::string& damage_type, int attached, double leash) {
  fire_node = eng::NodeRef<eng::Node>(fire);
  source_ = dynamic_cast<BeamGun*>(fire);
  enemy_node = eng::NodeRef<eng::Node>(enemy);
  alive_time = alive;
  effect_cd = tick;
  attached_count = attached;
  distance = leash;
  weapon_e_id = weapon;
  make_entity(std::make_unique<C_Bullet>(0.0, eng::Vec2{}, from, weapon, 0.0, damage_type, 0));
  // The clamp matters because a negative count cast to size_t would ask for an enormous
  // reservation.
  attached_lines.reserve(static_cast<size_t>(std::max(0, attached)));
}

BeamGun* LaserBullet::source() const { return fire_node.valid() ? source_ : nullptr; }

void LaserBullet::_ready() {
  arm(DamageEventType::WEAPON_DAMAGE, WeaponAttr::init_rate, enemy_node.get());
}

void LaserBullet::end_links() {
  for (eng::EntityId id : attached_lines) {
    if (auto* link = dynamic_cast<LaserBulletAttached*>(combat::node_of(id))) link->_destroy();
  }
  attached_lines.clear();
}

void LaserBullet::_destroy() {
  end_links();
  StrikeNode::_destroy();
}

// More than a test: when the current target fails, this drops the links, resets the rate and may
// store a new target. A fresh target is accepted at once, and its distance is first measured on
// the next step.
bool LaserBullet::keep_target() {
  BeamGun* src = source();
  VictimNode* v = live(enemy_node.get());
  if (v && !v->victim_destroyed() && src &&
      src->beam_origin().distance_to(v->victim_aim_position()) <= distance) {
    return true;
  }
  end_links();
  hitbox_->desc.damage_const_rate = weapon_rate(weapon_e_id, WeaponAttr::init_rate);
  // Cleared so that a waiting beam fails the check above on each step and so searches again.
  enemy_node = {};
  if (!src) return false;
  const std::vector<eng::Node*> found = src->get_nearest_enemies(1);
  if (found.empty() || !live(found.front())) return false;
  enemy_node = eng::NodeRef<eng::Node>(found.front());
  return true;
}

void LaserBullet::add_links(eng::Node* target) {
  // Links whose entity is gone (cleared with the effect layer) hold no place.
  std::erase_if(attached_lines, [](eng::EntityId id) { return !combat::find_entity(id); });
  if (static_cast<int>(attached_lines.size()) >= attached_count) return;
  BeamGun* src = source();
  eng::Node* layer = parent();
  if (!src || !layer) return;
  // One more than the links wanted: the beam's own target may be among them.
  for (eng::Node* candidate : src->get_nearest_enemies(attached_count + 1)) {
    if (static_cast<int>(attached_lines.size()) >= attached_count) break;
    if (candidate == target) continue;
    const bool linked = std::any_of(attached_lines.begin(), attached_lines.end(), [candidate](eng::EntityId id) {
      auto* link = dynamic_cast<LaserBulletAttached*>(combat::node_of(id));
      return link && link->enemy_node.get() == candidate;
    });
    if (linked) continue;
    C_Bullet* b = bullet();
    if (!b) return;
    std::unique_ptr<LaserBulletAttached> link = build_laser_bullet_attached();
    // The link starts at the beam's target, not at the gun, and takes attacker and damage type
    // from the beam's own record. Setup runs before the node is handed to the layer because the id
    // has to be known first.
    const eng::EntityId id =
        link->setup(b->from_attr_entity_id, weapon_e_id, target, candidate, effect_cd, b->damage_type);
    if (id == eng::kNoEntity) return;
    attached_lines.push_back(id);
    layer->add_child(std::move(link));
  }
}

void LaserBullet::_physics_process(double delta) {
  if (destroyed || !hitbox_) return;
  if (!combat::find_entity(weapon_e_id)) {
    _destroy();
    return;
  }
  const eng::Nanos d = eng::to_nanos(delta);
  // Both clocks advance before the target check, so a beam waiting without a target still ages and
  // still gathers tick time.
  delta_sum_ += d;
  effect_sum_ += d;
  if (age() > alive_time) {
    _destroy();
    return;
  }
  if (!keep_target()) {
    if (!hitbox_->disabled()) hitbox_->set_disabled(true);
    hide();
    return;
  }
  if (hitbox_->disabled()) hitbox_->set_disabled(false);
  show();
  eng::Node* target = enemy_node.get();
  // No null checks are needed here or for source() below: keep_target returns true only after
  // finding both a live victim and a valid gun.
  const eng::Vec2 aim = live(target)->victim_aim_position();
  if (look_) {
    look_->from = to_local(source()->beam_origin());
    look_->to = to_local(aim);
    look_->power = hitbox_->desc.damage_const_rate;
  }
  if (static_cast<int>(attached_lines.size()) < attached_count) add_links(target);
  hitbox_->set_global_position(aim);
  if (effect_sum_ > eng::to_nanos(effect_cd)) {
    // Subtracting the period instead of zeroing keeps the remainder: with a 0.25 s tick, a sum of
    // 0.26 s leaves 0.01 s towards the next.
    effect_sum_ -= eng::to_nanos(effect_cd);
    hitbox_->desc.damage_const_rate += weapon_rate(weapon_e_id, WeaponAttr::effect_incr);
    rearm_hitbox();
  }
}

// --- scenes

std::unique_ptr<LaserBullet> build_laser_bullet() { return std::make_unique<LaserBullet>(); }
std::unique_ptr<LaserBulletAttached> build_laser_bullet_attached() { return std::make_unique<LaserBulletAttached>(); }

}  // namespace kel

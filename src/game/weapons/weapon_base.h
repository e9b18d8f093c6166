// Weapons: the contract every weapon follows (the hero's hand weapons and the weapons some
// monsters hold) and, one file each, the weapons themselves. A weapon is a skeletal sprite
// mounted on a gun mark of its owner and an entity of its own: [C_Weapon (the attribute
// record and the row), C_WeaponFire (the fire state), C_Buff (the row's buffs), the node].
// The weapon never decides when to fire; the fire cycle (combat/weapon_sys.h) ticks it,
// asks it for a target, turns it and calls its attack. This base gives the set-up from a
// weapon row, the aiming and mirroring, the target searches and the teardown.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/skeleton_sprite.h"
#include "engine/core/handle.h"
#include "engine/ecs/component.h"
#include "game/combat/weapon_sys.h"
#include "game/tables/attr_names.h"
#include "game/tables/rows.h"

namespace eng {
class Area2D;
class PhysicsBody2D;
class SceneRegistry;
}  // namespace eng

namespace kel {

class C_Weapon;

// What a weapon asks of whoever holds it.
class WeaponHolder {
 public:
  virtual ~WeaponHolder() = default;
  // The holder's attack pose after a shot.
  virtual void fire_show() {}
  // The live targets of the holder's main weapon (empty without one); the extra shots of
  // buffs aim at the first.
  virtual std::vector<eng::Node*> get_weapon_target() const { return {}; }
};

class WeaponBase : public eng::SkeletonSprite, public eng::EntityNode, public FireCycleWeapon {
 public:
  explicit WeaponBase(std::string name = "Weapon");
  ~WeaponBase() override;

  eng::EntityId entity_id = eng::kNoEntity;
  double shape_radius = 0.0;              // search radius, px
  const double offset_angle = -eng::kPi;  // the art points along -x
  double current_offset_angle = -eng::kPi;
  double aim_offset_angle = 0.0;
  double current_aim_offset_angle = 0.0;
  double const_scale = 1.0;
  // Whose enemies the detection area collects: "player" collects "ENEMY", "enemy" "PLAYER".
  std::string weapon_role_type = "player";
  std::vector<eng::NodeRef<eng::Node>> nearests;

  // Emitted by the monster-held weapons after a shot.
  eng::Signal<> weapon_fired;

  // Builds the weapon's entity from its row (hand or enemy weapon) before the node enters
  // the tree; the id.
  eng::EntityId setup(std::shared_ptr<const WeaponCfg> weapon_cfg, eng::EntityId attr_entity_id);
  // Ends the weapon: its entity goes (with its buffs), the teardown frees the node.
  virtual void weapon_free();
  void destroy() override;

  // --- hooks
  virtual void init() {}
  virtual void after_setup() {}
  void atk(eng::Node* target) override {}
  // Per frame; nothing in the base.
  virtual void weapon_process(double delta) {}

  // --- aiming and searching
  void look(eng::Vec2 target_pos) override;
  std::vector<eng::Node*> get_nearest_enemies(int count) override;
  // Enemies strictly inside the search radius other than `exclude_id`, shuffled; at most
  // `count` of them.
  std::vector<eng::Node*> get_random_enemies(int count, eng::EntityId exclude_id) override;
  // The fan of the guns: bullet 0 along dir, odd i turned by +30 x ceil(i/2) degrees, even
  // i by -30 x ceil(i/2) (positive turning from +x toward +y).
  static eng::Vec2 bullet_rot(int i, eng::Vec2 dir);

  // The muzzle's global position.
  eng::Vec2 fire_position() const;
  eng::Node2D* muzzel_slot() const { return muzzel_slot_; }
  bool mirrored() const { return scale().x < 0; }

  // The weapon's records while its entity lives.
  C_Weapon* c_weapon() const;
  C_WeaponFire* c_weapon_fire() const;
  // The owner's entity (0 before set-up).
  eng::EntityId owner_id() const { return owner_; }
  const std::shared_ptr<const WeaponCfg>& cfg() const { return cfg_; }
  // A weapon attribute as stored (0 without an entity) and the owner's attribute (0 while
  // the owner is gone).
  double weapon_attr(WeaponAttr a) const;
  double owner_attr(Attr a) const;
  // The size factor of an area weapon's strikes: its own `bullet_scale`, plus the
  // `area_w_rate` of its own record (what suit tiers on area weapons raise) and of the
  // wearer (what worn pieces raise).
  double area_scale() const {
    return weapon_attr(WeaponAttr::bullet_scale) + weapon_attr(WeaponAttr::area_w_rate) + owner_attr(Attr::area_w_rate);
  }
  // The range the fire cycle last handed over (the budget of what the weapon sends out).
  int real_distance() const;
  // The weapon's damage type (empty without an entity).
  std::string damage_type() const;

  // --- detection area
  void _on_area_body_entered(eng::PhysicsBody2D* body);
  void _on_area_body_exited(eng::PhysicsBody2D* body);

  // --- scene parts
  // The muzzle marker, the slot-following node and, with a reach above 0, the detection
  // area (a circle of that radius watching the side's enemy bodies).
  void add_parts(eng::Vec2 muzzle, double detect_reach);

  void _ready() override;
  void _process(double delta) override;

 protected:
  std::vector<eng::Node*> scan(int count, const std::vector<eng::Node*>& skip) const;
  // The two halves of `look` that do not turn the weapon: mirroring, judged on the rotation
  // the previous look left, and the offsets of the side it faces.
  void update_scale();
  void update_idle_angle();
  // The holder of the owner's entity, for the fire pose.
  WeaponHolder* holder() const;

  eng::Node2D* fire_pos_ = nullptr;
  eng::Node2D* muzzel_slot_ = nullptr;
  eng::Area2D* detect_area_ = nullptr;
  std::shared_ptr<const WeaponCfg> cfg_;
  eng::EntityId owner_ = eng::kNoEntity;
};

// Seconds between two effect ticks: cd / (the weapon's and the owner's effect speeds). A
// speed sum at or below 0 would make the tick infinite or negative; it never goes below
// kMinEffectSpeed, so the slowest tick is cd / kMinEffectSpeed.
inline constexpr double kMinEffectSpeed = 0.1;
double effect_tick_length(double cd, double weapon_speed, double owner_speed);

// Instances the weapon scene at a row's path; null for a path no weapon is registered under
// (the caller reports it with the row that named it).
std::unique_ptr<WeaponBase> instance_weapon(const std::string& path);
// A fault of the weapon rows (a path with no weapon scene, a missing companion row): logged
// the first time its key comes up in the process, since a bad row is worn, merged and
// bought back again and again. Tests clear the record.
void report_weapon_fault(const std::string& key, std::string_view message);
void clear_weapon_faults();
// Registers the scenes of the weapons built so far under their paths.
void register_weapon_scenes(eng::SceneRegistry& registry);

}  // namespace kel

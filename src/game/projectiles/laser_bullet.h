// The light gun's beams. A main beam (`LaserBullet`) runs from the gun's fire mark to one
// enemy and stays locked on it for its alive time: it hits on arming and again at every
// effect tick, each tick raising its damage rate by a fixed step, and it links further
// enemies to its target with chain links (`LaserBulletAttached`), extension hits whose
// rate grows the same way. When its target dies or leaves the leash (the gun's range at
// the attack, measured from the fire mark) the beam drops its links, goes back to its
// first rate and takes the gun's nearest enemy; with none in range it hides and waits,
// still ageing.
//
// A beam keeps at most `attached_count` links, each to a different enemy and none to its
// own target: while too few enemies are in range it links those there are, once each, and
// links more as they come.
//
// Beam nodes sit at the effect layer's origin: their line points and hitbox places are
// world positions. Ticks are counted in integer nanoseconds, at most one per frame.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "game/projectiles/beam_source.h"
#include "game/projectiles/strike_node.h"
#include "game/tables/attr_names.h"

namespace kel {

class BeamLook;

// What a main beam asks of the gun that fired it: its fire mark (`beam_origin`, where every
// beam starts and its leash is held) and its search.
class BeamGun : public BeamSource {
 public:
  // The gun's own search (elites and bosses first, then the nearest, within its radius).
  virtual std::vector<eng::Node*> get_nearest_enemies(int count) = 0;
};

// What the two beams share: the gun's weapon entity, whose rates they read when they apply
// them, and the arming on entering the tree.
class BeamNode : public StrikeNode {
 public:
  using StrikeNode::StrikeNode;
  eng::EntityId weapon_e_id = eng::kNoEntity;
  // A hit neither uses a beam up nor shows a flash.
  void hit_target(const DamageEvent&) override {}

 protected:
  // The hitbox set up from the record with the weapon's first rate, placed on the target
  // and switched on.
  void arm(DamageEventType type, WeaponAttr first_rate, eng::Node* target);
};

class LaserBulletAttached : public BeamNode {
 public:
  LaserBulletAttached();

  eng::NodeRef<eng::Node> start_node;
  eng::NodeRef<eng::Node> enemy_node;
  double effect_cd = 0.0;  // s
  double effect_sum_time() const { return eng::to_seconds(effect_sum_); }

  // Before it enters the tree; its entity id.
  eng::EntityId setup(eng::EntityId from, eng::EntityId weapon, eng::Node* start, eng::Node* enemy, double tick,
                      const std::string& damage_type);
  void _ready() override;
  void _physics_process(double delta) override;

 private:
  eng::Nanos effect_sum_ = 0;
  BeamLook* look_ = nullptr;
};

class LaserBullet : public BeamNode {
 public:
  LaserBullet();

  eng::NodeRef<eng::Node> fire_node;   // the gun
  eng::NodeRef<eng::Node> enemy_node;  // the current target
  double alive_time = 0.0;             // s
  double effect_cd = 0.0;              // s, already divided by the effect speeds
  int attached_count = 0;
  std::vector<eng::EntityId> attached_lines;  // in creation order
  double distance = 0.0;                      // the leash, px

  double age() const { return eng::to_seconds(delta_sum_); }
  double effect_sum_time() const { return eng::to_seconds(effect_sum_); }

  // Before it enters the tree: `fire` is the gun (a BeamGun), `enemy` its first target.
  void setup(eng::EntityId from, eng::EntityId weapon, eng::Node* fire, eng::Node* enemy, double alive, double tick,
             const std::string& damage_type, int attached, double leash);
  // Every call ends the links; the beam itself ends once.
  void _destroy() override;
  void _ready() override;
  void _physics_process(double delta) override;

 private:
  BeamGun* source() const;
  void end_links();
  // Links enemies near the gun to the target until the beam holds `attached_count` links.
  void add_links(eng::Node* target);
  // True when the beam has a target within the leash (taking a new one if need be).
  bool keep_target();

  eng::Nanos delta_sum_ = 0;
  eng::Nanos effect_sum_ = 0;
  BeamGun* source_ = nullptr;  // valid while fire_node is
  BeamLook* look_ = nullptr;
};

std::unique_ptr<LaserBullet> build_laser_bullet();
std::unique_ptr<LaserBulletAttached> build_laser_bullet_attached();

}  // namespace kel

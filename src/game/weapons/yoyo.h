// The yoyo: a weapon that spins all the time and hangs its yoyo (projectiles/
// yoyo_bullet.h) on its slot. An attack pays the string out and switches the yoyo on for
// the weapon's alive time; with a `bullet_count` above 1 it adds copies of itself
// (`YoyoShow`) spread evenly around it, each with a yoyo of its own that lives on its own
// clock for the same time. It never turns toward its target: the spin sweeps the string,
// paid out to the target's distance, around the hero.
// Its search radius is the range the fire cycle hands over.
#pragma once

#include <memory>
#include <string>

#include "engine/anim/skeleton_sprite.h"
#include "engine/core/handle.h"
#include "game/projectiles/yoyo_bullet.h"
#include "game/weapons/attack_window.h"
#include "game/weapons/gun.h"

namespace kel {

class WeaponLook;

// How far out a yoyo's string runs: at rest to the muzzle; while attacking out to where
// its target stood (never past the search radius), so that the spin sweeps through it.
struct YoyoString {
  static constexpr double kRest = 64.0;  // px
  static constexpr double kRate = 8.0;   // of the full length per second
};

class Yoyo : public GunBase {
 public:
  Yoyo() : GunBase("Yoyo") {}

  double rotate_speed = 0.0;  // rad per frame

  YoyoBullet* yoyo_bullet() const { return bullet_.get(); }
  // Attacks whose window is still open.
  int open_windows() const { return windows_.open_count(); }
  // The string's current length in the yoyo's own space.
  double string_length() const;

  // Mirroring and offsets only: the yoyo never turns to its target.
  void look(eng::Vec2 target_pos) override;
  void atk(eng::Node* target) override;
  void weapon_free() override;
  void weapon_process(double delta) override;
  void _ready() override;

 private:
  AttackWindows windows_;
  eng::NodeRef<YoyoBullet> bullet_;
  WeaponLook* look_ = nullptr;
  double extension_ = 0.0;  // 0 at rest .. 1 fully out
  double reach_ = YoyoString::kRest;  // px, in the yoyo's own space
};

// A copy of the yoyo made by one of its attacks: a child of the yoyo that spins on top of
// the yoyo's own spin and switches its own yoyo on until `alive_time` of its own time has
// passed, then frees itself.
class YoyoShow : public eng::SkeletonSprite {
 public:
  YoyoShow();

  double alive_time = 0.0;
  double rotate_speed = 0.0;
  eng::EntityId weapon_id = eng::kNoEntity;
  eng::EntityId from_attr_id = eng::kNoEntity;
  std::string damage_type;

  double age() const { return eng::to_seconds(delta_sum_); }
  YoyoBullet* yoyo_bullet() const { return bullet_.get(); }

  void setup(eng::EntityId from, eng::EntityId weapon, const std::string& type, double spin, double alive);
  // Hitbox off, the yoyo ended, the copy freed.
  void end();

  void _ready() override;
  void _process(double delta) override;

 private:
  eng::Nanos delta_sum_ = 0;
  eng::Node2D* slot_ = nullptr;
  eng::NodeRef<YoyoBullet> bullet_;
  WeaponLook* look_ = nullptr;
  bool ended_ = false;
};

std::unique_ptr<YoyoShow> build_yoyo_show();

}  // namespace kel

// Boss 3201, the bone king: a sweeping spray of bones from both arms, pairs of heavy bones
// that fly past the hero and burst into splinters (8 in rage), and, 13 to 16 s after the
// last, a shield phase (boss_3201_shield.h). At half health the hit points lock and it is
// immune until its "killhead" has played; it fights headless, harder and faster from then
// on. Its tree, on from the end of its entry:
//   selector
//     sequence: check_rage, rage_action
//     the shield phase (has_cooldown "Mode3Cooldown" first)
//     sequence: spray_attack, cooldown 2 s (walking), fire_bone_bullet, cooldown 2 s
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/core/signal.h"
#include "game/bosses/boss.h"
#include "game/bosses/boss_tasks.h"

namespace kel {

class Boss3201 : public Boss {
 public:
  static constexpr std::int64_t kId = 3201;
  Boss3201();
  static std::unique_ptr<Enemy> build();

  eng::Node2D* muzzles[2] = {nullptr, nullptr};
  eng::Node2D* fire_position = nullptr;

  // One bone from muzzle `index` (or `pos`), at the hero (or along `dir`), bullet kind.
  void fire(int index, std::optional<eng::Vec2> pos = std::nullopt, std::optional<eng::Vec2> dir = std::nullopt,
            double damage_const_rate = 1.0);
  // One bone from `pos` along `dir`, body kind, at the end of the frame.
  void fire_with_dir(eng::Vec2 dir, eng::Vec2 pos, double damage_const_rate = 1.0);
  void reduce_def(double value);
  void clear_reduce_def();
  void add_damage_reduce(double value);
  void clear_damage_reduce();
  void toggle_stun(bool on);
  void toggle_shield(bool on);
  void no_head();
  bool headless() const { return headless_; }

 protected:
  eng::Task<> entry() override;

 private:
  double def_change_ = 0.0;
  double reduce_change_ = 0.0;
  bool headless_ = false;
};

class RageAction3201 : public BossTask {
 public:
  RageAction3201() : BossTask("rage_action") {}
  double rage_speed_ratio = 1.2;
  double rage_damage_add = 30.0;
  eng::BtStatus tick(eng::Node* actor, eng::Blackboard& bb) override;

 private:
  eng::ScopedConnection state_;
};

class SprayAttack3201 : public BossTask {
 public:
  SprayAttack3201() : BossTask("spray_attack") {}
  double spray_time = 5.0;
  double amplitude = 50.0;
  double frequency = 0.8;
  double damage_const_rate = 1.0;
  eng::BtStatus tick(eng::Node* actor, eng::Blackboard& bb) override;
  // The aim of a shot from muzzle point `m` at phase `phase`, the hero at `hero`.
  eng::Vec2 aim(eng::Vec2 m, eng::Vec2 hero, double phase) const;

 private:
  void shot(Boss3201& b, int muzzle, double phase);
  int64_t pending_[2] = {0, 0};
};

class FireBoneBullet3201 : public BossTask {
 public:
  FireBoneBullet3201() : BossTask("fire_bone_bullet") {}
  double fire_interval = 0.5;
  double damage_const_rate = 1.0;
  double split_damage_const_rate = 1.0;
  eng::BtStatus tick(eng::Node* actor, eng::Blackboard& bb) override;
  // Where a bone from muzzle point `m` aims, 100 px beside the hero at `p`.
  static eng::Vec2 target(eng::Vec2 m, eng::Vec2 p, bool left);
  // The splinters of a bone ending at `at`: 4, or 8 in rage at that moment.
  static void burst(Boss3201& b, eng::Vec2 at, double rate);

 private:
  void bone(Boss3201& b, int muzzle);
};

}  // namespace kel

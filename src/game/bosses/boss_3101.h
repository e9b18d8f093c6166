// Boss 3101, the oil-barrel boss: it walks after the hero throwing bricks from alternating
// hands (fire bottles once it rages), carries two flame jets on a bone that spins while it
// charges in rage, and, 13 to 16 s after the previous one, runs its charge mode with four
// oil barrels (boss_3101_charge.h). At half health the hit points lock (hurtbox off) until
// its rage action has played. Throw pace, throw length and spark counts come from the
// difficulty overrides. Its tree, on from the end of its entry:
//   selector
//     sequence: check_rage, rage_action
//     the charge mode (has_cooldown "AttackMode2Cooldown" first)
//     sequence: throw_attack, cooldown 1 s
// Boss 31012 is the same class with its own summon, rage and bomb volleys.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/signal.h"
#include "game/bosses/boss.h"
#include "game/bosses/boss_tasks.h"

namespace kel {

class SprayFlame;

class Boss3101 : public Boss {
 public:
  static constexpr std::int64_t kId = 3101;
  Boss3101();
  static std::unique_ptr<Enemy> build();

  // --- settings
  double rotat_speed = 2.0;
  double fire_damage_const_rate = 1.0;

  // --- fields
  bool flame_rotated = false;
  double _reduce_val = 0.0;

  eng::Node2D* flame_bone = nullptr;
  SprayFlame* flames[2] = {nullptr, nullptr};
  eng::Node2D* left_hand = nullptr;
  eng::Node2D* right_hand = nullptr;

  void add_reduce(double value);
  void clear_reduce();
  void start_flame_rotate();
  void stop_flame_rotate();
  void toggle_stun(bool state);
  // Loses floor(max_hp x ratio) hit points outside the hurtbox, through take_damage.
  void take_fixed_damage(double ratio = 0.0);
  void active_zoom_camera(bool state);
  // The zoom camera shows the whole room height.
  void set_full_zoom();

  void _process(double delta) override;

 protected:
  explicit Boss3101(std::string name);
  void build_tree(bool own_summon);
  eng::Task<> entry() override;
  void before_appear() override;
  void after_entry() override;
  void on_rage_lock() override;
  static void fill_def_anims(struct BossSceneDef& def);
};

// Throws from alternating hands, one per throw event: bricks, or fire bottles while "rage"
// is on the board. Pace and length are read from the overrides at every start.
class ThrowAttack3101 : public BossTask {
 public:
  ThrowAttack3101() : BossTask("throw_attack") {}
  double fire_interval = 1.0;
  double attack_duration = 10.0;
  double brick_damage_const_rate = 1.0;
  double cocktail_damage_const_rate = 1.0;
  eng::BtStatus tick(eng::Node* actor, eng::Blackboard& bb) override;

 private:
  void throw_from(Boss3101& b, bool right, eng::Blackboard& bb);
  eng::ScopedConnection events_;
  int64_t next_throw_ = 0;
};

// The rage: stands, +30 damage rate, "angry" three times over, then the hurtbox back on,
// 1.2x the entry speed, "rage" on the board. Its finished flag stays set: once is all.
class RageAction3101 : public BossTask {
 public:
  RageAction3101() : BossTask("rage_action") {}
  double rage_speed_ratio = 1.2;
  double rage_damage_add = 30.0;
  eng::BtStatus tick(eng::Node* actor, eng::Blackboard& bb) override;

 protected:
  // Hooks of the sewage boss.
  virtual void on_angry(Boss3101&) {}
  virtual void before_hurtbox(Boss3101&) {}
  virtual void at_end(Boss3101&) {}

 private:
  eng::Task<> play(Boss3101* b, eng::Blackboard* bb);
};

}  // namespace kel

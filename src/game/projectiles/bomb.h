// Blasts. `Bomb` strikes every enemy inside it, or entering it, once within its first
// half second (extend damage, the attacker's damage-type attribute times the rate) and
// ends when its "default" animation has played. `BuffBomb` strikes until it ends, at its
// first frame past 0.3 s, and leaves a hidden poison pool for each "b_poison" among its
// buffs; with no buffs it is a plain short blast. `BloodBomb` deals a preset value. Kinds
// hook in through `sound`, `init`, `bomb_buff` and `hit_effect`.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "game/projectiles/strike_node.h"

namespace eng {
class AnimationPlayer;
class SceneRegistry;
}  // namespace eng

namespace kel {

class AreaRing;

class Bomb : public StrikeNode {
 public:
  static constexpr double kRadius = 150.0;
  // The "default" animation: the blast ends when it has played.
  static constexpr double kAnimationLength = 0.6;

  Bomb();

  // Age in whole nanoseconds, so that a blast ends on the same frame in every run.
  eng::Nanos age_ns = 0;
  double delta_sum() const { return eng::to_seconds(age_ns); }
  double damage_const_rate = 1.0;
  double alive_time = 0.5;      // the hitbox is switched off after this
  double bomb_buff_time = 0.3;  // `bomb_buff` runs every frame from then on

  // Before it enters the tree: places it and builds its entity.
  void setup(eng::Vec2 position, eng::EntityId attacker, const std::string& damage_type, double damage_rate);

  // --- hooks
  virtual void sound();
  virtual void init() {}
  virtual void bomb_buff() {}
  virtual void hit_effect(const DamageEvent& event) {}
  // Bombs take no damage.
  void take_damage(const DamageEvent&, bool) {}

  eng::AnimationPlayer* animation_player() const { return player_; }

  void _ready() override;
  void _physics_process(double delta) override;

 protected:
  AreaRing* look_ = nullptr;

 private:
  eng::AnimationPlayer* player_ = nullptr;
};

class BuffBomb : public Bomb {
 public:
  BuffBomb();
  std::vector<std::string> buffs;
  int buff_const_prob_rate = 100;  // the cast chance handed to its pools

  void sound() override;
  void bomb_buff() override;
};

// The blood bag's burst: its damage is a preset value (the healing gathered), read as
// "hp_over_add": value x rate x (100 + the attacker's damage rate) / 100.
class BloodBomb : public Bomb {
 public:
  BloodBomb();
  double damage_v = 0.0;
  void set_damage_v(double v) { damage_v = v; }
  void init() override;
};

std::unique_ptr<BuffBomb> build_buff_bomb();
std::unique_ptr<BloodBomb> build_blood_bomb();
void register_bomb_scenes(eng::SceneRegistry& registry);

}  // namespace kel

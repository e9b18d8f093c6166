// The boss module: the boss base on the enemy base (this file), the tasks that several
// bosses share (boss_tasks.h), the shots they throw (boss_shots.h), their look
// (boss_look.h), how a boss scene is put together (boss_scene.h) and one pair of files per
// boss and per summoned machine, each registered in boss_scenes.cpp.
//
// A boss is a monster whose attacks are the leaves of a behaviour tree that ticks on every
// physics frame (not on the monster's 0.2 s logic tick). Two tiers: mid bosses show the head
// bar for 1.5 s after each hit and leave the stage to its timer; final bosses drive the HUD
// boss bar and announce their death through `final_boss_game_over`, which ends a boss
// stage. The death hook is connected when the boss enters the tree, not at the end of its
// entry, so that a boss killed while it is still entering ends its stage too (a boss level
// has no timer that would). At half health the hit points lock once (`raged`); the rage
// itself runs later as a leaf of the tree.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/bt/blackboard.h"
#include "game/enemies/behaviors/moving_logic.h"
#include "game/enemies/enemy_base.h"

namespace eng {
class AnimationPlayer;
class BehaviorTree;
class CanvasItem;
class ProgressBar;
class VirtualCamera2D;
}  // namespace eng

namespace kel {

class Hitbox;

// What the placeholder look draws of the attack coming (so a screenshot tells them apart).
struct Telegraph {
  enum class Shape { none, line, ring, marks, fan };
  Shape shape = Shape::none;
  std::vector<eng::Vec2> points{};  // world points: the marks, a fan's aims
  double radius = 0.0;            // a ring's
  eng::Vec2 dir{};                  // a line's (zero: along the locked aim)
};

// Puts a node on the effect layer, at once or at the end of the frame (then it goes in even
// if its maker is freed meanwhile); the node, or null (and the node dropped) without a layer.
eng::Node* add_to_effect_layer(std::unique_ptr<eng::Node> node, bool deferred);
template <class T>
T* add_effect(std::unique_ptr<T> node, bool deferred) {
  T* raw = node.get();
  return add_to_effect_layer(std::move(node), deferred) ? raw : nullptr;
}

// The width of the game view (the range of many boss shots).
double view_width();
// A random whole-number point of the play area, each axis drawn uniformly, both ends in.
eng::Vec2 random_play_point();

class Boss : public EnemyBase {
 public:
  enum class Tier { mid, final };
  // The head bar's stay after the last hit.
  static constexpr double kHeadBarMs = 1500.0;
  // The blackboard keys every boss writes.
  static const eng::BlackboardKey kOriginSpeed;
  static const eng::BlackboardKey kConstSpeed;
  static const eng::BlackboardKey kRage;

  Boss(std::string name, Tier tier);
  ~Boss() override;

  // --- settings
  double rage_threshold = 0.5;
  // The lock switches the hurtbox off until the rage action turns it on (the final bosses
  // with a lock; the mid bosses keep theirs).
  bool lock_hurtbox = false;
  // 3007 starts its rage from its tree's own threshold check.
  bool has_lock = true;
  double impact_damage_ratio = 1.0;

  // --- fields
  bool raged = false;
  eng::Vec2 lock_target_dir;
  bool can_lock_target = false;
  int64_t hide_hpbar_timer_ref = 0;
  // The attack being played, for the look (and the screenshots).
  std::string attack_label;
  Telegraph telegraph;
  // Stunned look on (3101, 3201, 3301).
  bool _stun_state = false;
  // Shielded look on (3201).
  bool shielded = false;
  // Where a summoned machine was placed; it walks back there.
  eng::Vec2 home_point;

  Tier tier() const { return tier_; }
  eng::BehaviorTree* behavior_tree_node() const { return tree_; }
  eng::Blackboard& blackboard() const;
  // The attribute record's hit points and maximum (0 once the entity is gone).
  double hp() const;
  double max_hp() const;
  double hp_ratio() const;
  // The HUD bar while the boss drives one.
  eng::ProgressBar* boss_hp_bar() const;
  // Whether the entry has ended (the tree may run).
  bool entered() const { return entered_; }

  // --- scene parts (the scene builder sets them)
  struct BossParts {
    eng::AnimationPlayer* effect_animation = nullptr;  // "rage", "rage_warning"
    eng::Node2D* indicator = nullptr;
    eng::AnimationPlayer* indicator_animation = nullptr;  // "warning"
    eng::VirtualCamera2D* focus_camera = nullptr;
    eng::VirtualCamera2D* zoom_camera = nullptr;
    Hitbox* impact_hitbox = nullptr;
    eng::Node2D* affix_bg = nullptr;
  };
  void set_boss_parts(const BossParts& p) { boss_parts_ = p; }
  const BossParts& boss_parts() const { return boss_parts_; }
  eng::AnimationPlayer* effect_animation() const { return boss_parts_.effect_animation; }

  // --- operations of the tasks
  // Installs a move logic for a special move; resume_movement puts the entry one back.
  void use_move_logic(std::unique_ptr<MovingLogic> logic) { swap_movement(std::move(logic)); }
  // Moves along `dir` (unit) from now on at the current speed, without waiting for the
  // logic tick: movement locked along it.
  void move_now(eng::Vec2 dir);
  // Stops where it stands: movement locked along zero.
  void stand();
  void lock_target(bool state);
  // Arms the impact hitbox: a skill-kind hit of the preset damage (the attack at spawn)
  // times `impact_damage_ratio`, which the rage's damage bonus does not raise.
  void arm_impact_hitbox();
  void start_impact();
  void stop_impact();
  // The hit-point lock, once.
  virtual void enter_rage_mode();
  void take_damage(const DamageEvent& damage, bool hurt_reset = true) override;
  // Turns the tree on or off.
  void set_tree_enabled(bool on);
  void set_focus_priority(int p);
  void set_zoom_priority(int p);
  // `damage_rate` += value.
  void add_damage(double value);
  // The room's centre (the boss's own place without a room).
  eng::Vec2 room_center() const;
  // The player's aim point, or the boss's own place without a player.
  eng::Vec2 player_aim_point() const;
  eng::Vec2 player_point() const;
  // The difficulty override of a field for this boss (its monster id) at the run's
  // difficulty; `fallback` when the table has no such row or the row no such field. The
  // row is looked up once per boss.
  double get_override_value(std::string_view field, double fallback);
  // Frees a summon with the boss (machines, shields): they are told when it dies.
  void own_summon(eng::Node* summon);
  // A milliseconds stamp on the engine clock.
  static double now_ms();
  // A timeout on the game's timer, dropped when the boss is freed; 0 without a hub.
  int64_t after_ms(double ms, std::function<void()> fn);
  void cancel(int64_t& id);

  void on_ready() override;
  void _process(double delta) override;
  void _destroy() override;

 protected:
  // The entrance of the boss; the default is the mid bosses' appear-then-run.
  virtual eng::Task<> entry();
  // The final bosses' shared entry: hidden 1 s at `place`, "appear" with the zoom and the
  // banner at its half (or `zoom_at` seconds in), then the tree. `focus` is the focus
  // cameras' priority.
  eng::Task<> final_entry(eng::Vec2 place, int focus, double zoom_at = -1.0);
  // Hooks of the entry and of the lock, for the bosses' own steps.
  virtual void before_appear() {}
  virtual void after_entry() {}
  virtual void on_rage_lock() {}
  virtual void on_died() {}
  // Opens the HUD bar (final bosses).
  void open_boss_bar();
  void show_boss_bar();
  void write_entry_speeds();
  // The HUD bar's value from the hit points: snapped to 0.01, or floored.
  bool bar_floored = false;
  bool entered_ = false;

 private:
  void on_death(eng::Node* node);

  Tier tier_;
  BossParts boss_parts_;
  eng::BehaviorTree* tree_ = nullptr;
  eng::NodeRef<eng::CanvasItem> boss_info_;
  eng::NodeRef<eng::ProgressBar> boss_bar_;
  bool override_cached_ = false;
  std::vector<std::pair<std::string, double>> override_fields_;
  std::vector<eng::NodeRef<eng::Node>> summons_;
};

}  // namespace kel

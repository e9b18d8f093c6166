// The enemy module: the base of every monster (this file), its two entry variants
// (enemy_base.h), the move and attack logics and the shared behaviour-tree leaves
// (behaviors/), the spawn arguments and the roster's scenes (enemy_spawn.h,
// enemy_scenes.cpp, one pair of files per monster kind).
//
// `Enemy` is a kinematic body that is also an entity (attributes, buffs, the node). It is
// configured with its spawn arguments before it enters the tree; when it enters it builds
// its entity, takes on the run's monster buffs, arms its body hitbox, wires its logics and
// bounds and hands over to `on_ready`. It thinks on a 0.2 s logic tick (direction, speed,
// state, body-hitbox re-arm, overlays, attack logic, behaviour tree) and moves every
// physics frame on the safe velocity its navigation agent reports. Damage, stagger,
// knockback, death and the status overlays are at the end of the class.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/skeleton_sprite.h"
#include "engine/core/clock.h"
#include "engine/core/task.h"
#include "engine/nav/safe_velocity_receiver.h"
#include "game/combat/fighter_base.h"
#include "game/enemies/enemy_spawn_args.h"

namespace eng {
class AnimationPlayer;
class BehaviorTree;
class CollisionShape2D;
class NavigationAgent2D;
class Timer;
}  // namespace eng

namespace kel {

class Affix;
class AttackLogic;
class C_Buff;
class Enemy;
class EnemyLook;
class Hitbox;
class Hurtbox;
class MovingLogic;

class Enemy : public FighterBase, public eng::SafeVelocityReceiver {
 public:
  using State = RoleState;
  // The logic tick and the body-hitbox re-arm period.
  static constexpr eng::Nanos kTick = 200'000'000;
  static constexpr eng::Nanos kResetHitbox = 1'000'000'000;
  // Movement bounds: the room's play area inset by this on every side.
  static constexpr double kBoundsInset = 25.0;
  // The retarget timer's period (the monster scenes' choice).
  static constexpr double kRetargetPeriod = 0.5;
  // How long the stagger shows before the hit's number comes up.
  static constexpr double kStaggerPause = 0.2;

  explicit Enemy(std::string name = "Enemy");
  ~Enemy() override;

  // --- the scene's parts (set by the scene builder)
  struct Parts {
    eng::NavigationAgent2D* agent = nullptr;  // first: read with the per-frame block
    eng::SkeletonSprite* skeleton = nullptr;
    eng::AnimationPlayer* animation_now = nullptr;    // heal flash
    eng::AnimationPlayer* hurt_animation = nullptr;   // hurt flash
    eng::AnimationPlayer* color_animation = nullptr;  // status overlays
    eng::CollisionShape2D* body_shape = nullptr;
    eng::Node2D* buff_poison = nullptr;
    eng::Node2D* buff_coin = nullptr;
    Hitbox* hitbox = nullptr;
    Hurtbox* hurtbox = nullptr;
    eng::Timer* timer = nullptr;
    eng::AnimationPlayer* poison_hit_effect = nullptr;
    eng::AnimationPlayer* range_hit_effect = nullptr;
    eng::AnimationPlayer* melee_hit_effect = nullptr;
    // Frame-animated monsters.
    eng::Node2D* action_sprite = nullptr;
    eng::AnimationPlayer* action_player = nullptr;
    // Monsters that think in a behaviour tree: ticked from the logic tick.
    eng::BehaviorTree* behavior_tree = nullptr;
    EnemyLook* look = nullptr;
  };

  // --- what every physics step reads of every monster, kept on one cache line with the
  // agent's pointer (the agent's answer moves the body, the slow tick's clock counts): a
  // crowd reads it for each monster, and scattered over the object it cost a line a field.
  alignas(64) eng::Nanos e_delta_sum = 0;
  eng::Vec2 acceleration;
  bool slow_mode = true;
  // Lock flags and switches read on every move (the others are with the fields below).
  bool can_not_move = false;
  bool _move_locked = false;
  bool do_not_modify_velocity = false;
  bool ignore_agent_target = false;

 private:
  Parts parts_;

 public:
  eng::Signal<State> state_changed;

  // --- settings (each monster scene sets its own)
  // An elite's affix, handed over by the spawner before the monster enters the tree; it is
  // initialised after the logics (it doubles the hit points then).
  std::unique_ptr<Affix> affix;
  std::unique_ptr<MovingLogic> move_logic;
  std::unique_ptr<AttackLogic> attack_logic;
  eng::Vec2 safe_rect{50, 50};
  double stun_duration = 1.0;
  double speed_increase_time = 1.0;
  double speed_increase_value = 40.0;
  bool auto_navigation = true;
  bool use_frames = false;

  // --- fields
  eng::NodeRef<FighterBase> player;
  EnemySpawnArgs _args;
  std::string role_type = "normal";
  double const_speed = 0.0;
  double max_speed = 0.0;
  eng::Vec2 _min_pos;
  eng::Vec2 _max_pos;
  State last_state = State::Idle;
  eng::Vec2 _current_movement;
  double _delta = 0.0;
  double e_delta = 0.2;
  eng::Nanos delta_sum = 0;
  double tenacity_health = 1.0;
  bool stunned = false;
  bool can_stun = true;
  int64_t stun_timer = 0;  // 0: no stagger timeout pending
  bool _play_died = true;

  // --- lock flags and switches
  bool _state_locked = false;
  bool _look_locked = false;
  bool _knockback_locked = false;
  // What the body last slid against, kept past the frame it happened in (a body pressed to
  // a wall touches it only every other step); whoever reads it may clear it.
  eng::NodeRef<eng::Node> last_collider;
  // When the "collision" rows may fire again (engine milliseconds): a push against a wall
  // collides on every physics frame of the contact, and each row waits out its own
  // `alive_time` (the life of the burst it sets off, counted from the last firing).
  int64_t collision_ready_ms = 0;

  // 1 shows the art unflipped (facing left), -1 mirrors it.
  int skeleton_scale() const { return skeleton_scale_; }
  void set_skeleton_scale(int facing);
  eng::Vec2 tips_pos() const { return aim_position; }

  // --- operations
  virtual void on_ready();
  void update_max_speed(std::optional<double> v = std::nullopt);
  void update_target_position(std::optional<eng::Vec2> pos = std::nullopt);
  virtual void setup(const EnemySpawnArgs& args);
  eng::Vec2 get_movement() const override;
  void set_knockback(eng::Vec2 dir, double intensity) override;
  void set_acc(eng::Vec2 dir, double intensity) override;
  void create_entity();
  void physics_process(double delta) override;
  void handle_move();
  void take_heal_show();
  void take_damage(const DamageEvent& damage, bool hurt_reset = true) override;
  void destroy() override;
  void check_fire_buff(bool is_collision);
  void check_dead_buff();
  void check_base_buff_show();
  void clear_buff_show();
  void state_change();
  virtual void animate_fire() {}
  virtual void animate_warning_start() {}
  virtual void animate_warning_end() {}
  void look_target(std::optional<eng::Vec2> dir = std::nullopt);
  void recovery_tenacity();
  void increase_speed();
  virtual void set_active(bool active);
  virtual eng::TrackEntryRef set_animation(const std::string& animation_name, bool loop = true, int track_id = 0);
  void set_empty_animation(int track_id);
  void _on_navigation_agent_2d_velocity_computed(eng::Vec2 safe_velocity);
  // Its agent's answer, every physics step.
  void on_safe_velocity(eng::Vec2 safe_velocity) final { _on_navigation_agent_2d_velocity_computed(safe_velocity); }
  void effect_hit_effect(const std::string& damage_type, eng::Vec2 pos, double rot) override;

  // --- state
  State state() const { return state_; }
  // The state as the tick last set it (tasks that drive the monster set it too).
  void set_state(State s) { state_ = s; }
  C_Buff* c_buff() const override;
  // Whether the monster's death has been processed (its kill counted, once).
  bool death_processed() const { return death_processed_; }
  const std::vector<std::string>& animation_names() const { return animation_names_; }
  // The ramp's pending step (0 when none).
  int64_t speed_ramp_timer() const { return ramp_timer_; }

  // --- the scene's parts
  void set_parts(const Parts& p);
  // Gives the monster a behaviour tree (a child of it), ticked from its logic tick.
  eng::BehaviorTree* attach_behavior_tree(std::unique_ptr<eng::BehaviorTree> tree);

  eng::SkeletonSprite* skeleton() const { return parts_.skeleton; }
  Hitbox* hitbox() const { return parts_.hitbox; }
  Hurtbox* hurtbox() const { return parts_.hurtbox; }
  eng::CollisionShape2D* body_shape() const { return parts_.body_shape; }
  eng::NavigationAgent2D* navigation_agent() const { return parts_.agent; }
  eng::Timer* retarget_timer() const { return parts_.timer; }
  eng::AnimationPlayer* action_player() const { return parts_.action_player; }
  eng::Node2D* action_sprite() const { return parts_.action_sprite; }
  eng::AnimationPlayer* color_animation() const { return parts_.color_animation; }
  eng::AnimationPlayer* hurt_animation() const { return parts_.hurt_animation; }
  eng::AnimationPlayer* animation_now() const { return parts_.animation_now; }
  eng::Node2D* buff_poison_icon() const { return parts_.buff_poison; }
  eng::Node2D* buff_coin_icon() const { return parts_.buff_coin; }
  eng::BehaviorTree* behavior_tree() const { return parts_.behavior_tree; }
  EnemyLook* look() const { return parts_.look; }

  void _ready() override;

 protected:
  // The entrance of the monsters that run it themselves: "appear" once on track 0 (waiting
  // for its completion notice, or `by_length` as many seconds as it lasts), then "run"
  // looping. The caller switches the monster on when it is ready for it.
  eng::Task<> appear_then_run(bool by_length = false);
  // Waits tree seconds (they stop while the tree is paused).
  eng::SignalAwaiter<> wait_seconds(double seconds);
  // The length of a skeletal animation (0 when the skeleton has none of that name).
  double animation_length(const std::string& name) const;
  // The state the next tick would set for this velocity.
  void set_state_for(eng::Vec2 velocity);
  // The player's aim point, or its position; none without a player.
  std::optional<eng::Vec2> player_aim() const;

 private:
  eng::Task<> stagger(DamageEvent damage);
  eng::Task<> die_task();
  void schedule_ramp();
  void apply_monster_buffs();

  State state_ = State::Idle;
  int skeleton_scale_ = 1;
  bool ramp_ = false;
  int64_t ramp_timer_ = 0;
  bool death_processed_ = false;
  std::vector<std::string> animation_names_;
};

}  // namespace kel

// The frame-animated test monster of the developer playgrounds ("playgrounds/frame_monster"):
// a body with its frame player (%ActionPlayer), a timer and a navigation agent. When ready
// it starts the timer, whose every timeout points the agent at (500, 500) (or the point
// given), and plays "appear" and then "idle". `play_hurt()` waits 0 s (1 s once in ten
// draws: randi_range(1, 10) / 10 in whole numbers), plays "hurt" and goes back to "idle".
// Its physics update does nothing: it never walks.
//
// The stress-test panel spawns it by monster id ("playgrounds/1101", "/1105", "/1110") and
// hurts it over and over; those copies carry the id as their tag.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include <memory>
#include <optional>

#include "engine/core/task.h"
#include "engine/physics/physics_body_2d.h"

namespace eng {
class AnimationPlayer;
class NavigationAgent2D;
class Timer;
}  // namespace eng

namespace kel {

class FrameMonster : public eng::CharacterBody2D {
 public:
  static constexpr const char* kPath = "playgrounds/frame_monster";
  static constexpr eng::Vec2 kDefaultTarget{500, 500};
  static constexpr double kTimerPeriod = 1.0;  // s

  // The ids the stress-test panel spawns, each under `test_monster_path(id)`.
  static constexpr std::array<std::int64_t, 3> kTestMonsterIds{1101, 1105, 1110};
  static std::string test_monster_path(std::int64_t id);

  explicit FrameMonster(std::int64_t monster_id = 0);
  // The id it stands in for, 0 for the plain one.
  std::int64_t monster_id() const { return monster_id_; }

  void update_target_position(std::optional<eng::Vec2> pos = std::nullopt);
  void play_hurt();
  void play_idle();

  eng::AnimationPlayer* action_player() const { return action_player_; }
  eng::NavigationAgent2D* agent() const { return agent_; }
  eng::Timer* timer() const { return timer_; }
  // The wait the last hurt drew, in whole seconds.
  int last_hurt_wait() const { return last_hurt_wait_; }

  void _ready() override;
  void _physics_process(double) override {}
  void _draw(eng::Canvas& c) override;

 private:
  eng::Task<> hurt_task();
  eng::Task<> appear_task();
  eng::AnimationPlayer* action_player_ = nullptr;
  eng::NavigationAgent2D* agent_ = nullptr;
  eng::Timer* timer_ = nullptr;
  int last_hurt_wait_ = -1;
  std::int64_t monster_id_ = 0;
};

}  // namespace kel

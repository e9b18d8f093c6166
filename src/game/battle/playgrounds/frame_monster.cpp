/*
 * Draws a monster as a coloured circle and moves it between three named animations, appear, idle
 * and hurt. The constructor builds the child nodes, and _ready starts the target timer and the
 * appear coroutine, which hands over to idle when it is done. play_hurt starts a coroutine of its
 * own that also ends in idle. _draw holds no state and reads the current animation for colour and
 * size.
 */
#include "game/battle/playgrounds/frame_monster.h"

#include "engine/anim/animation_player.h"
#include "engine/core/rng.h"
#include "engine/core/scene_tree.h"
#include "engine/core/timer.h"
#include "engine/nav/navigation_agent_2d.h"
#include "engine/render/canvas.h"

namespace kel {

std::string FrameMonster::test_monster_path(std::int64_t id) { return "playgrounds/" + std::to_string(id); }

FrameMonster::FrameMonster(std::int64_t monster_id)
    : eng::CharacterBody2D(monster_id ? "FrameMonster" + std::to_string(monster_id) : "FrameMonster"),
      monster_id_(monster_id) {
  action_player_ = make_child<eng::AnimationPlayer>("ActionPlayer");
  action_player_->set_owner(this);
  action_player_->set_unique_name_in_owner(true);
  // These names are the contract with the rest of the class: the coroutines wait for them by name
  // and _draw compares against them.
  action_player_->create_animation("appear", 0.8);
  action_player_->create_animation("idle", 1.0, eng::LoopMode::Linear);
  action_player_->create_animation("hurt", 0.3);
  timer_ = make_child<eng::Timer>("Timer");
  timer_->set_wait_time(kTimerPeriod);
  agent_ = make_child<eng::NavigationAgent2D>("NavigationAgent2D");
}

void FrameMonster::_ready() {
  // The timer passes no position, so each timeout sets the default target again and replaces one
  // given by another caller.
  timer_->timeout.connect(this, [this] { update_target_position(); });
  timer_->start();
  start(appear_task());
}

eng::Task<> FrameMonster::appear_task() {
  action_player_->play("appear");
  while (true) {
    // The signal carries the name of the animation that finished, so endings of other animations
    // are passed over.
    const std::string done = co_await eng::wait_for(action_player_->animation_finished);
    if (done == "appear") break;
  }
  play_idle();
}

void FrameMonster::update_target_position(std::optional<eng::Vec2> pos) {
  agent_->set_target_position(pos.value_or(kDefaultTarget));
}

void FrameMonster::play_hurt() { start(hurt_task()); }

eng::Task<> FrameMonster::hurt_task() {
  // Whole-number division: 0 s but for the draw of 10.
  last_hurt_wait_ = static_cast<int>(eng::global_rng().randi_range(1, 10) / 10);
  // A draw of 9 gives 9 / 10 = 0 and skips the sleep; a draw of 10 delays the hurt animation by
  // one second.
  if (last_hurt_wait_ > 0) co_await eng::tree_sleep(*tree(), last_hurt_wait_, false);
  action_player_->play("hurt");
  while (true) {
    const std::string done = co_await eng::wait_for(action_player_->animation_finished);
    if (done == "hurt") break;
  }
  play_idle();
}

void FrameMonster::play_idle() { action_player_->play("idle"); }

void FrameMonster::_draw(eng::Canvas& c) {
  const std::string& a = action_player_->current_animation();
  const eng::Color fill = a == "hurt" ? eng::Color::hex(0xff5050) : eng::Color::hex(0xc7a27a);
  // Divides by the length given to appear in the constructor, so the two must change together. The
  // radius grows from 20 to 50, with 35 at 0.4 s, and is 44 in the other animations.
  const double r = a == "appear" ? 20 + 30 * action_player_->current_animation_position() / 0.8 : 44;
  c.draw_circle({}, r, fill);
  c.draw_circle_outline({}, r, eng::Color::hex(0x3a2510), 3.0);
  // Id 0 stands for a monster without a number, as in the constructor's node name, and gets no
  // label.
  if (monster_id_) {
    c.draw_text({0, 0}, std::to_string(monster_id_), 22, eng::colors::black, eng::HAlign::center, eng::VAlign::center);
  }
}

}  // namespace kel

/*
 * Checks how an animation state machine picks states and drives an AnimationPlayer. The Hero
 * fixture puts both in one scene tree, and a main loop steps them by 1/60 s, so clip lengths turn
 * into frame counts. Travel requests either switch at once or leave a path that later frames work
 * through, while automatic transitions are taken by the frames themselves. The started list
 * records which clips the player really began, and in what order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animation_state_machine.h"
#include "engine/core/log.h"
#include "engine/core/main_loop.h"

using namespace eng;

namespace {

constexpr double kFrame = 1.0 / 60;
using SM = AnimationStateMachine;

// The hero's set-up: idle and walk face by blend position, attack plays once.
struct Hero {
  SceneTree tree;
  MainLoop loop{tree};
  AnimationPlayer* player = tree.root()->make_child<AnimationPlayer>("AnimationPlayer");
  SM* sm = tree.root()->make_child<SM>("AnimationTree");
  std::vector<std::string> started;

  // "idle" is added first, which makes it the start state. The attack runs 30 frames and hurt 15.
  // The hurt clip gets no state here; tests that need one add it. The callback holds this, so a
  // Hero must not be moved.
  Hero() {
    for (const char* n : {"idle_l", "idle_r", "walk_l", "walk_r"}) player->create_animation(n, 1.0, LoopMode::Linear);
    player->create_animation("attack", 0.5);
    player->create_animation("hurt", 0.25);
    player->animation_started.connect([this](std::string n) { started.push_back(n); });
    sm->set_animation_player(player);
    // Facing 1 is the art's own facing (left), -1 mirrored (right).
    sm->add_blend_space_1d("idle", {{-1.0, "idle_r"}, {1.0, "idle_l"}});
    sm->add_blend_space_1d("walk", {{-1.0, "walk_r"}, {1.0, "walk_l"}});
    sm->add_state("attack", "attack");
  }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) loop.iteration(kFrame);
  }
};

TEST(StateMachine, StartsInTheFirstStateAndTravelsDirectlyWithoutTransitions) {
  Hero h;
  h.run(1);
  EXPECT_EQ(h.sm->get_current_node(), "idle");
  EXPECT_EQ(h.player->current_animation(), "idle_r");  // blend position 0 ties: the first point wins
  h.sm->travel("walk");
  EXPECT_EQ(h.sm->get_current_node(), "walk");
  EXPECT_EQ(h.player->current_animation(), "walk_r");
}

TEST(StateMachine, BlendPositionPicksTheNearestPoint) {
  Hero h;
  h.run(1);
  struct Case {
    double pos;
    const char* anim;
  };
  // The nearest point wins and nothing is blended: 0.2 is 0.8 away from 1 but 1.2 from -1, so it
  // shows idle_l. A position beyond the ends, such as 7, takes the end point.
  for (const Case& c :
       {Case{1, "idle_l"}, Case{-1, "idle_r"}, Case{0.2, "idle_l"}, Case{-0.3, "idle_r"}, Case{7, "idle_l"}}) {
    SCOPED_TRACE(c.pos);
    h.sm->set_blend_position("idle", c.pos);
    EXPECT_EQ(h.player->current_animation(), c.anim);
    EXPECT_EQ(h.sm->get_current_animation(), c.anim);
  }
  // A position set for another state waits until that state is entered.
  h.sm->set_blend_position("walk", 1.0);
  EXPECT_EQ(h.player->current_animation(), "idle_l");
  h.sm->travel("walk");
  EXPECT_EQ(h.player->current_animation(), "walk_l");

  SM* sm2 = h.tree.root()->make_child<SM>("grid");
  sm2->add_blend_space_2d("look", {{{0, -1}, "up"}, {{0, 1}, "down"}, {{-1, 0}, "left"}, {{1, 0}, "right"}});
  // Distance decides here too: (-0.6, 0.5) is about 0.64 from left and 0.78 from down. This
  // machine has no player, yet it still reports the animation it chose.
  for (auto [p, anim] :
       std::vector<std::pair<Vec2, std::string>>{{{0.9, 0.2}, "right"}, {{-0.1, -3}, "up"}, {{-0.6, 0.5}, "left"}}) {
    sm2->set_blend_position("look", p);
    sm2->start("look");
    EXPECT_EQ(sm2->get_current_animation(), anim);
  }
}

TEST(StateMachine, AttackThenBackToTheStateItInterrupted) {
  // The hero's fire_show: travel to "attack", then to the state it is in. The attack must
  // play to its end before walking again.
  Hero h;
  h.sm->add_transition("attack", "idle", SM::SwitchMode::AtEnd);
  h.sm->add_transition("attack", "walk", SM::SwitchMode::AtEnd);
  h.run(1);
  h.sm->set_blend_position("walk", 1.0);
  h.sm->travel("walk");
  h.run(10);
  h.sm->travel("attack");
  // An AtEnd transition leads from attack to walk, so this request waits in the travel path.
  // Without one the machine would jump at once and cut the attack off.
  h.sm->travel("walk");
  EXPECT_EQ(h.sm->get_current_node(), "attack");
  EXPECT_EQ(h.sm->get_travel_path(), (std::vector<std::string>{"walk"}));
  h.run(29);
  EXPECT_EQ(h.sm->get_current_node(), "attack");
  h.run(1);  // 0.5 s: the attack ends
  EXPECT_EQ(h.sm->get_current_node(), "walk");
  EXPECT_EQ(h.started, (std::vector<std::string>{"idle_r", "walk_l", "attack", "walk_l"}));
}

TEST(StateMachine, AutoAdvanceReturnsToThePreviousState) {
  Hero h;
  // One transition to PREVIOUS serves any state the attack was entered from, as the two rounds
  // below show with walk and idle.
  h.sm->add_transition("attack", SM::PREVIOUS, SM::SwitchMode::AtEnd, true);
  h.run(1);
  h.sm->travel("walk");
  h.sm->travel("attack");
  h.run(30);
  EXPECT_EQ(h.sm->get_current_node(), "walk");
  h.sm->travel("idle");
  h.sm->travel("attack");
  h.run(30);
  EXPECT_EQ(h.sm->get_current_node(), "idle");

  // Immediate auto-advance follows its condition at once.
  bool hurt = false;
  h.sm->add_state("hurt", "hurt");
  h.sm->add_transition("idle", "hurt", SM::SwitchMode::Immediate, true, [&] { return hurt; });
  // End and condition must both hold: hurt turns false right after the state is entered, but the
  // switch waits for the clip's 0.25 s, which is 15 frames.
  h.sm->add_transition("hurt", "idle", SM::SwitchMode::AtEnd, true, [&] { return !hurt; });
  h.run(3);
  EXPECT_EQ(h.sm->get_current_node(), "idle");
  hurt = true;
  h.run(1);
  EXPECT_EQ(h.sm->get_current_node(), "hurt");
  hurt = false;
  h.run(15);
  EXPECT_EQ(h.sm->get_current_node(), "idle");
}

TEST(StateMachine, TravelFollowsTheShortestChainAndWaitsAtAtEndSteps) {
  Hero h;
  h.sm->add_state("a", "attack");
  h.sm->add_state("b", "hurt");
  h.sm->add_state("c", "idle_l");
  h.sm->add_transition("a", "b", SM::SwitchMode::AtEnd);
  h.sm->add_transition("b", "c", SM::SwitchMode::Immediate);
  h.sm->add_transition("a", "idle", SM::SwitchMode::Immediate);
  h.sm->add_transition("idle", "walk", SM::SwitchMode::Immediate);
  h.sm->add_transition("walk", "c", SM::SwitchMode::Immediate);
  h.sm->set_start_state("a");
  h.run(1);
  // Steps are counted, not time. The chain through idle has only immediate transitions and would
  // be over sooner, but it takes 3 steps.
  h.sm->travel("c");  // a -> b -> c (2 steps) beats a -> idle -> walk -> c
  EXPECT_EQ(h.sm->get_travel_path(), (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(h.sm->get_current_node(), "a");
  h.run(30);  // "attack" ends, then b, then c at once
  EXPECT_EQ(h.sm->get_current_node(), "c");
  EXPECT_TRUE(h.sm->get_travel_path().empty());
}

TEST(StateMachine, InactiveItDrivesNothingAndCatchesUpOnActivation) {
  Hero h;
  h.sm->set_active(false);
  h.run(2);
  EXPECT_EQ(h.sm->get_current_node(), "");
  EXPECT_FALSE(h.player->is_playing());
  // A travel made while inactive is remembered; set_active(true) then enters the state without
  // waiting for a frame.
  h.sm->travel("walk");
  EXPECT_FALSE(h.player->is_playing());
  h.sm->set_active(true);
  EXPECT_EQ(h.sm->get_current_node(), "walk");
  EXPECT_EQ(h.player->current_animation(), "walk_r");

  h.sm->set_active(false);
  h.sm->set_blend_position("walk", 1.0);
  EXPECT_EQ(h.player->current_animation(), "walk_r");
  h.sm->set_active(true);
  EXPECT_EQ(h.player->current_animation(), "walk_l");

  log::Capture cap;
  h.sm->travel("fly");
  h.sm->travel("fly");
  h.sm->set_blend_position("fly", 1.0);
  // Three calls name the unknown state, through two different methods, and together they give one
  // warning.
  EXPECT_EQ(cap.count("no state named 'fly'"), 1);
  EXPECT_EQ(h.sm->get_current_node(), "walk");
}

}  // namespace

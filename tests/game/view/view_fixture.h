// A game world for the world widgets: a hero body that the interaction areas see, the
// interaction action on a key, and a run data that records what the loot box reports.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/input/input_map.h"
#include "engine/physics/collision_object_2d.h"
#include "engine/physics/physics_body_2d.h"
#include "game/combat/challenge_service.h"
#include "game/combat/collision_layers.h"
#include "game/core/interactive_service.h"
#include "support/game_fixture.h"

namespace view_test {

struct RecordingRunData : kel::RunDataPort {
  void handle_box_open(const std::vector<std::string>& items) override { opened.push_back(items); }
  void handle_box_count_opened(int box_type, int count) override { counted.emplace_back(box_type, count); }
  std::vector<std::vector<std::string>> opened;
  std::vector<std::pair<int, int>> counted;
};

class ViewFixture : public test_support::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    start();
    map.add_action("focus");
    map.action_add_event("focus", eng::InputBinding::key(SDLK_e));
    map.add_action("recycle");
    map.action_add_event("recycle", eng::InputBinding::key(SDLK_r));
    services->interactive_if_any()->set_input_map(&map);
    services->challenge().set_run_data(&run_data);
    hero = tree->root()->make_child<eng::CharacterBody2D>("Hero");
    hero->set_collision_layer(kel::CollisionLayer::PLAYER_BODY);
    hero->set_collision_mask(0);
    hero->make_child<eng::CollisionShape2D>("Shape", eng::CircleShape2D{20});
    walk_to({5000, 5000});
  }
  void TearDown() override {
    if (services) services->challenge().set_run_data(nullptr);
    GameFixture::TearDown();
  }
  // The hero stands there from the next physics step on.
  void walk_to(eng::Vec2 p) {
    hero->set_position(p);
    frame();
  }
  void key(bool down) { tree->input(eng::InputEvent::make_key(SDLK_e, down)); }

  eng::InputMap map;
  RecordingRunData run_data;
  eng::CharacterBody2D* hero = nullptr;
};

}  // namespace view_test

// A started game world with the battle popups in it: the popup host in its layer (reading
// keys and pads through a map that also has the pad's start button as ui_joypad_start, as the
// runtime's map does), the revive offer, a hero entity with its run data, a check point that
// records its clears as it goes, and stand-in scenes for the main menu and the battle scene.
#pragma once

#include <SDL.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/ecs/entity_registry.h"
#include "engine/input/input_event.h"
#include "engine/input/input_map.h"
#include "engine/ui/ui_layer.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/c_round_data.h"
#include "game/combat/challenge_service.h"
#include "game/core/services.h"
#include "game/ui/popups/dead_tips.h"
#include "game/ui/popups/upgrade_modal.h"
#include "support/game_fixture.h"

namespace test_support {

// The run frame's check point, with each clear written into a log.
class RecordingCheckPoint : public kel::CheckPointPort {
 public:
  explicit RecordingCheckPoint(std::vector<std::string>* log) : log_(log) {}
  void wrap(kel::CheckPointPort* inner) { inner_ = inner; }
  bool has_data() const override { return inner_->has_data(); }
  nlohmann::ordered_json& data() override { return inner_->data(); }
  void clear() override {
    log_->push_back("clear");
    inner_->clear();
  }
  void initial_status(int diff, const std::string& character, bool innerworld) override {
    inner_->initial_status(diff, character, innerworld);
  }
  bool save() override { return inner_->save(); }
  std::optional<std::string> resume_problem() override { return inner_->resume_problem(); }
  void set_drop_boxes(kel::CheckPoint::DropBoxSource source) override { inner_->set_drop_boxes(std::move(source)); }
  std::vector<kel::SavedBox> saved_boxes() const override { return inner_->saved_boxes(); }

 private:
  std::vector<std::string>* log_;
  kel::CheckPointPort* inner_ = nullptr;
};

class PopupFixture : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    log.clear();
    registry.add("main/mobile/ui_main", [] { return std::make_unique<eng::Node>("Menu"); });
    registry.add("rooms/mobile/dreamscape", [] { return std::make_unique<eng::Node>("Battle"); });
    start();
    map = eng::InputMap::with_defaults();
    map.add_action("ui_joypad_start");
    map.action_add_event("ui_joypad_start", eng::InputBinding::pad_button(SDL_CONTROLLER_BUTTON_START));
    host = kel::add_popup_host(tree->root());
    host->ui_layer()->set_input_map(&map);
    tips = kel::add_dead_tips(tree->root());
    // The run frame's own check point, seen through one that records its clears.
    saved_check_point_ = services->challenge().check_point();
    check_point.wrap(saved_check_point_);
    services->challenge().set_check_point(&check_point);
    frame();
  }
  void TearDown() override {
    if (services) services->challenge().set_check_point(saved_check_point_);
    GameFixture::TearDown();
  }

  // A hero whose maximum reads above its raw field (max_hp 100 at +50 %).
  eng::EntityId add_hero(double hp = 0) {
    auto attr = std::make_unique<kel::C_RoleAttr>();
    attr->role_type = "player";
    attr->attr.set(kel::Attr::max_hp, 100);
    attr->attr.set(kel::Attr::max_hp_rate, 50);
    attr->attr.set(kel::Attr::hp, hp);
    eng::EntityId id = services->entities().create(std::move(attr), std::make_unique<kel::C_RoundData>());
    services->challenge().set_player_id(id);
    return id;
  }
  void set_passed_stage(eng::EntityId hero, int stage) {
    services->entities().get<kel::C_RoundData>(hero)->set_type_v("passed_stage", stage);
  }

  std::string focus_name(eng::Control* in) const {
    eng::Control* f = in->ui_layer() ? in->ui_layer()->focus_owner() : nullptr;
    return f ? f->name() : std::string("(none)");
  }
  std::string scene_name() const { return tree->current_scene() ? tree->current_scene()->name() : ""; }

 public:  // case tables reach them through the fixture
  eng::InputMap map;
  kel::UpgradeModal* host = nullptr;
  kel::DeadTips* tips = nullptr;
  std::vector<std::string> log;
  RecordingCheckPoint check_point{&log};

 private:
  kel::CheckPointPort* saved_check_point_ = nullptr;
};

}  // namespace test_support

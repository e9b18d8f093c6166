// The skill playground ("playgrounds/skill_playground"): the hero of row "1001" with the
// weapon "w-100132" in a room of style 1 ("RoomStyle1"), one standing test monster (1101
// with 3000 hit points at (1800, 800), its movement locked) and a panel of buttons that put
// followers and map hazards in the room, one each press:
//
//   Button     the map hazard of row 1, damage 10, at (600, 600), effect layer
//   Button2    the map hazard of row 2, at (600, 600), effect layer
//   Button3    the map hazard of row 3, at (1600, 600), under-effect layer
//   Button4    the ranged follower, 100 px     UiButton  the poison follower, 150 px
//   Button5    the laser follower, 200 px      Button6   the nurse follower, 250 px
//   Button7    the melee follower, 300 px      Button9   the slowing follower, 350 px
//   Button8    a nut that orbits at 10 px; every orbiter then shares the circle
//   Button10   an oil fire pool at (700, 600), under-effect layer
//   Button11   a nuclear pipe, effect layer    Button12  a pipe cover at (1900, 1000)
//   Button13   the buff toast "|持续回合：2"
//
// Followers go on the effect layer after their set-up with the hero and their distance.
// Not on the player's path: `--scene playgrounds/skill_playground` of the run driver or of
// the game's debug start options.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/battle/playgrounds/room_playground.h"

namespace eng {
class BaseButton;
class UiLayer;
}  // namespace eng

namespace kel {

class Enemy;

class SkillPlayground : public RoomPlayground {
 public:
  static constexpr const char* kPath = "playgrounds/skill_playground";
  static constexpr const char* kWeapon = "w-100132";
  static constexpr double kDamage = 10.0;
  static constexpr eng::Vec2 kEnemyAt{1800, 800};

  SkillPlayground();

  // --- the buttons' handlers
  void _on_button_pressed();
  void _on_button_2_pressed();
  void _on_button_3_pressed();
  void _on_button_4_pressed();
  void _on_ui_button_pressed();
  void _on_button_5_pressed();
  void _on_button_6_pressed();
  void _on_button_7_pressed();
  void _on_button_8_pressed();
  void _on_button_9_pressed();
  void _on_button_10_pressed();
  void _on_button_11_pressed();
  void _on_button_12_pressed();
  void _on_button_13_pressed();

  eng::BaseButton* button(const std::string& name) const;
  const std::vector<eng::BaseButton*>& buttons() const { return buttons_; }
  Enemy* test_enemy() const { return enemy_; }

  void _ready() override;

 private:
  // A hazard of the map-hazard table's row, or of a scene path.
  eng::Node* place_hazard_row(std::int64_t row, eng::Vec2 at, bool under);
  eng::Node* place_hazard(const std::string& path, eng::Vec2 at, bool under);
  eng::Node* place_follower(const std::string& path, int distance);

  eng::UiLayer* panel_ = nullptr;
  std::vector<eng::BaseButton*> buttons_;
  Enemy* enemy_ = nullptr;
};

}  // namespace kel

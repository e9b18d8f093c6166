// What the monster and the skill playgrounds share: one room of the battle's own kind (its
// style given), the hero of row "1001" named "Player", the battle camera and the hero's
// camera following it, and the battle HUD with a title line. When ready, the scene is the
// run frame's scene with the room in play and the run data bound to the hero; the screen
// effects play on the HUD. The start record is written by the playground before the hero
// is made.
#pragma once

#include <string>

#include "engine/core/canvas_item.h"
#include "game/ui/battle_hud.h"

namespace eng {
class Label;
class VirtualCamera2D;
}  // namespace eng

namespace kel {

class Player;
class Room;
class ShakyCamera2D;

class RoomPlayground : public eng::Node2D, public HudEffects {
 public:
  static constexpr const char* kHero = "1001";

  Room* room() const { return room_; }
  Player* player() const { return player_; }
  BattleHud* hud() const { return hud_; }
  eng::Label* title() const { return title_; }

  void _ready() override;

 protected:
  RoomPlayground(std::string name, int room_style, const std::string& room_name, const std::string& title);

 private:
  Room* room_ = nullptr;
  Player* player_ = nullptr;
  ShakyCamera2D* camera_ = nullptr;
  eng::VirtualCamera2D* player_camera_ = nullptr;
  BattleHud* hud_ = nullptr;
  eng::Label* title_ = nullptr;
};

}  // namespace kel

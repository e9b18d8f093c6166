// What the monster and boss playgrounds share: the arena's walled room with the hero of row
// "1001" in it (the arena's first gun its start weapon, the second following it), the damage
// numbers over the fighters, the battle camera and the hero's camera, and the battle HUD
// with a status line and a hint. Each playground adds its fighters and its HUD text.
#pragma once

#include <string>

#include "engine/core/canvas_item.h"
#include "game/battle/playgrounds/arena.h"
#include "game/ui/battle_hud.h"

namespace eng {
class Label;
}  // namespace eng

namespace kel {

class ArenaRoom;
class EffectManager;
class Player;

class ArenaPlayground : public eng::Node2D, public HudEffects {
 public:
  static constexpr eng::Vec2 kRoomSize{2400, 2400};

  ~ArenaPlayground() override;

  Player* player() const { return player_; }
  ArenaRoom* room() const { return room_; }

 protected:
  ArenaPlayground(std::string name, eng::Vec2 hero_at, const PlaygroundHudSpec& hud);

  // The scene handed to the screen effects, the hero's hits shown over it and the run
  // started; false without services.
  bool start_run();
  // The monsters' agents kept inside the walls and the cameras on the hero at once.
  void settle_view();

  ArenaRoom* room_ = nullptr;
  Player* player_ = nullptr;
  EffectManager* effect_manager_ = nullptr;
  PlaygroundCameras cameras_;
  BattleHud* battle_hud_ = nullptr;
  eng::Label* hud_ = nullptr;
};

}  // namespace kel

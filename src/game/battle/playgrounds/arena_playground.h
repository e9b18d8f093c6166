// What the monster and boss playgrounds share: the arena's walled room with the hero of row
// "1001" in it (the arena's first gun its start weapon, the second following it), the damage
// numbers over the fighters, the battle camera and the hero's camera, and the battle HUD
// with a status line and a hint. Each playground adds its fighters and its HUD text.
#pragma once

#include <string>

#include "engine/core/canvas_item.h"
#include "engine/core/task.h"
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
  static constexpr double kRevive = 3.0;  // s a dead hero lies before it stands up again

  ~ArenaPlayground() override;

  Player* player() const { return player_; }
  ArenaRoom* room() const { return room_; }
  bool hero_dead() const { return hero_dead_; }
  int hero_deaths() const { return hero_deaths_; }

 protected:
  ArenaPlayground(std::string name, eng::Vec2 hero_at, const PlaygroundHudLayout& hud);

  // The scene handed to the screen effects, the hero's hits shown over it and the run
  // started; false without services.
  bool start_run();
  // The monsters' agents kept inside the walls and the cameras on the hero at once.
  void settle_view();
  // The hero laid down, without control, once its hit points have run out (looked at every
  // frame): the battle scene would start its death flow here, the playground brings the
  // hero back at full hit points after `kRevive` s, so that the fight can be watched on.
  void watch_hero();
  // What a playground does besides as its hero falls and as it stands up again.
  virtual void on_hero_down() {}
  virtual void on_hero_up() {}

  ArenaRoom* room_ = nullptr;
  Player* player_ = nullptr;
  EffectManager* effect_manager_ = nullptr;
  PlaygroundCameras cameras_;
  BattleHud* battle_hud_ = nullptr;
  eng::Label* hud_ = nullptr;

 private:
  eng::Task<> revive();

  bool hero_dead_ = false;
  int hero_deaths_ = 0;
};

}  // namespace kel

// Leaving a run from the settlement panel or the pause menu, always in this order: the event
// hub hears that a run ends (game_restart when a new run follows, game_over for the menu),
// the run frame tears the run down, 0.2 s pass, the check point is emptied when a new run
// follows, and the scene changes last. A screen still to come (the run set-up) is stood in
// for by the main menu until it is registered.
#pragma once

#include <string>

#include "engine/core/task.h"

namespace kel {

inline constexpr const char* kMenuScene = "main/mobile/ui_main";
inline constexpr const char* kRunSetupScene = "interface/HUD/mobile/character_selection";
inline constexpr const char* kBattleScene = "rooms/mobile/dreamscape";
inline constexpr const char* kStandInScene = kMenuScene;
inline constexpr double kRunExitWait = 0.2;

struct RunExit {
  // game_restart and an emptied check point (a new run follows), or game_over.
  bool new_run = false;
  // The pause menu's restart: the same hero, difficulty and start weapon again.
  bool same_setup = false;
  // Through the loading overlay, or at once.
  bool background = false;
  std::string scene = kMenuScene;
};

// Runs on the caller's node (a popup: it goes with the old scene, after the last step).
eng::Task<> leave_run(RunExit exit);

// The scene itself when registered, else the stand-in (said once per path).
std::string scene_or_stand_in(const std::string& path);

}  // namespace kel

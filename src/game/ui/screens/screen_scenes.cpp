/*
 * Ties the scene paths of the main menu and the character selection to factories that build a new
 * screen at each call.
 */
#include "game/ui/screens/screen_scenes.h"

#include <memory>

#include "engine/core/scene_registry.h"
#include "game/ui/screens/main_menu.h"
#include "game/ui/wizard/character_selection.h"

namespace kel {

void register_screen_scenes(eng::SceneRegistry& reg) {
  reg.add(MainMenu::kPath, [] { return std::make_unique<MainMenu>(); });
  reg.add(CharacterSelection::kPath, [] { return std::make_unique<CharacterSelection>(); });
}

}  // namespace kel

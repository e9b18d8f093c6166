#include "game/ui/screens/screen_scenes.h"

#include <memory>

#include "engine/core/scene_registry.h"
#include "game/ui/screens/main_menu.h"

namespace kel {

void register_screen_scenes(eng::SceneRegistry& reg) {
  reg.add(MainMenu::kPath, [] { return std::make_unique<MainMenu>(); });
}

}  // namespace kel

#include "game/ui/screens/screen_scenes.h"

#include <memory>

#include "engine/core/scene_registry.h"
#include "game/ui/screens/title_screen.h"

namespace kel {

void register_screen_scenes(eng::SceneRegistry& reg) {
  reg.add("main/title", [] { return std::make_unique<TitleScreen>(); });
}

}  // namespace kel

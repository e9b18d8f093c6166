#include "game/ui/popups/popup_modules.h"

#include "engine/core/scene_registry.h"

namespace kel {

// The popups come with the popup host; until then a run opens none.
void register_popup_scenes(eng::SceneRegistry&) {}

}  // namespace kel

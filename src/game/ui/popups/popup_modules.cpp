#include "game/ui/popups/popup_modules.h"

#include "engine/core/scene_registry.h"
#include "game/ui/popups/pause_wrapper.h"
#include "game/ui/popups/settlement_panel.h"
#include "game/ui/popups/upgrade_modal.h"

namespace kel {

std::unique_ptr<PopupModule> make_popup_module(ShownType type) {
  switch (type) {
    case ShownType::Settlement: return std::make_unique<SettlementPanel>();
    case ShownType::Pause: return std::make_unique<PauseWrapper>();
    // The level-up choices, the picked item and the shop come later.
    default: return nullptr;
  }
}

void register_popup_scenes(eng::SceneRegistry&) {}

}  // namespace kel

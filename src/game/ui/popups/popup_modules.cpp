/*
 * Builds the popup module that belongs to a kind and hands it over to the caller, a new one on
 * each call.
 */
#include "game/ui/popups/popup_modules.h"

#include "engine/core/scene_registry.h"
#include "game/ui/popups/level_up_module.h"
#include "game/ui/popups/pause_wrapper.h"
#include "game/ui/popups/picked_item_module.h"
#include "game/ui/popups/reward_modal.h"
#include "game/ui/popups/settlement_panel.h"
#include "game/ui/popups/shop_module.h"
#include "game/ui/popups/upgrade_modal.h"

namespace kel {

std::unique_ptr<PopupModule> make_popup_module(ShownType type) {
  // Because of the default, a `ShownType` added without a case here still builds and shows up only
  // as a null at run time.
  switch (type) {
    case ShownType::Upgrade: return std::make_unique<PickUpgradeWrapper>();
    case ShownType::Equip: return std::make_unique<PickItemWrapper>();
    case ShownType::Shop: return std::make_unique<ShopWrapper>();
    case ShownType::Settlement: return std::make_unique<SettlementPanel>();
    case ShownType::Pause: return std::make_unique<PauseWrapper>();
    case ShownType::RewardBoard: return std::make_unique<RewardModal>();
    case ShownType::RewardPayout: return std::make_unique<RewardSettlementModal>();
    // The rest characters' popups are not there yet.
    default: return nullptr;
  }
}

// Registers nothing, since the popups are made by `make_popup_module` and not loaded by path.
void register_popup_scenes(eng::SceneRegistry&) {}

}  // namespace kel

// The popups of a run (level-up, picked item, shop, settlement, pause and revive, bounty
// board and payout), one file each in this folder. make_popup_module is the one list of the
// popup host's modules: a kind without a line there has no popup yet.
#pragma once

#include <memory>

namespace eng {
class SceneRegistry;
}

namespace kel {

class PopupModule;
enum class ShownType : int;

// A new module of that kind for the popup host; null when the kind has none yet.
std::unique_ptr<PopupModule> make_popup_module(ShownType type);

// Scenes of this folder by path (none of the popups is a scene of its own today).
void register_popup_scenes(eng::SceneRegistry& registry);

}  // namespace kel

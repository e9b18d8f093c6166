// The popups of a run (level-up, picked item, shop, settlement, pause and revive, bounty
// board and payout) by their scene paths, one file each in this folder, registered by one
// line of popup_modules.cpp; the popup host opens them by kind.
#pragma once

namespace eng {
class SceneRegistry;
}

namespace kel {

void register_popup_scenes(eng::SceneRegistry& registry);

}  // namespace kel

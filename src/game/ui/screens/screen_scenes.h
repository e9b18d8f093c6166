// The screens that fill the window by their scene paths (the main menu, settings, bestiary)
// and their parts, in this folder, and the run set-up wizard (ui/wizard), registered by one
// line each of screen_scenes.cpp. Popups that open over a run live in ui/popups.
#pragma once

namespace eng {
class SceneRegistry;
}

namespace kel {

void register_screen_scenes(eng::SceneRegistry& registry);

}  // namespace kel

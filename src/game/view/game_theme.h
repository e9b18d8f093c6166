// The game's own widget kinds in the interface theme: font sizes and colours of the floating
// texts, prompts, world signs and HUD overlays, in one place. They join the project theme
// the first time a game widget is made, so a scene, a test or a benchmark gets the same look
// without setting anything up; a screen can still give its controls another theme.
#pragma once

#include <string>
#include <string_view>

#include "engine/ui/control.h"

namespace kel {

// Adds the game's kinds to a theme (the project theme gets them on first use).
void add_game_theme(eng::Theme& theme);
// Once per process; every game widget calls it when it is made.
void ensure_game_theme();

// A label that takes its font size and colour from one of the game's kinds.
class KindLabel : public eng::Label {
 public:
  // `kind` is a text that lives for the program (a literal).
  KindLabel(std::string name, const char* kind, std::string text = {});
  std::string_view theme_kind() const override { return kind_; }

 private:
  const char* kind_;
};

}  // namespace kel

// The first screen: the game's title on a dark field, until the main menu replaces it.
#pragma once

#include "engine/ui/control.h"

namespace kel {

class TitleScreen : public eng::Control {
 public:
  TitleScreen();
  void _ready() override;
};

}  // namespace kel

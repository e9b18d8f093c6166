// The chat-group button of the main menu: a small panel whose button opens the invitation
// link of the game's community chat group in the system's browser. The link is fixed when
// the game is built (the CMake cache variable KELVARON_CHAT_GROUP_URL).
#pragma once

#include <string>

#include "engine/ui/control.h"

namespace eng {
class Button;
}

namespace kel {

class ChatGroupButton : public eng::Panel {
 public:
  static const char* const kLink;

  ChatGroupButton();
  // Opens `link` (the built-in one by default); false when the system refused it.
  bool open_link() const;
  std::string link = kLink;
  eng::Button* button() const { return button_; }

 private:
  eng::Button* button_ = nullptr;
};

}  // namespace kel

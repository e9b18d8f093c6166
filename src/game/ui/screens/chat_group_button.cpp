/*
 * Builds a one-button panel whose press hands `link` to the operating system. The panel hides
 * itself at construction when there is no link. `link` is read again at each press, so a later
 * change alters what opens but not whether the panel is visible.
 */
#include "game/ui/screens/chat_group_button.h"

#include "engine/core/log.h"
#include "engine/io/os.h"
#include "engine/ui/button.h"
#include "game/core/services.h"
#include "game/view/game_theme.h"

#ifndef KELVARON_CHAT_GROUP_URL
#define KELVARON_CHAT_GROUP_URL ""
#endif

namespace kel {

const char* const ChatGroupButton::kLink = KELVARON_CHAT_GROUP_URL;

ChatGroupButton::ChatGroupButton() : Panel("ChatGroupButton") {
  ensure_game_theme();
  set_size({300, 110});
  button_ = make_child<eng::Button>("Button", "加入玩家群");
  button_->font_size = 40;
  button_->set_focus_mode(eng::FocusMode::all);
  button_->set_rect({{10, 10}, {280, 90}});
  button_->pressed.connect(this, [this] { open_link(); });
  // A build without a link has nothing to open.
  if (link.empty()) hide();
}

bool ChatGroupButton::open_link() const {
  Services* s = services_if_any();
  eng::OS* os = s ? s->platform().os : nullptr;
  // Without services, an OS or a link this returns false silently; only a refused open is logged.
  if (!os || link.empty()) return false;
  if (os->shell_open(link) != eng::Error::ok) {
    eng::log_warning("the chat group's link could not be opened");
    return false;
  }
  return true;
}

}  // namespace kel

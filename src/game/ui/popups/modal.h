// The popups of a battle run and what they share. Every popup fades in over 0.2 s from
// opacity 0 and scale 1.05 about its centre and fades out the reverse way, and the music is
// lowered while one is open (`fade_popup`). `Modal` is the base of the stand-alone popups
// (the bounty board and payout): a full-screen control that closes on its close button or
// on a cancel press that nothing else took. `PopupModule` is what the popup host
// (upgrade_modal.h) shows one at a time.
#pragma once

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/signal.h"
#include "engine/core/tween.h"
#include "engine/ui/control.h"

namespace eng {
class Button;
}

namespace kel {

inline constexpr double kPopupFadeSeconds = 0.2;
inline constexpr double kPopupFadeScale = 1.05;

// Starts a popup's fade: in, from opacity 0 and scale 1.05 to 1 (ease in); out, from where
// it stands to opacity 0 and scale 1.05 (ease out), both on a quartic curve. The tween is
// bound to the control, so it dies with it and runs when the control runs (popups run while
// the game is paused).
std::shared_ptr<eng::Tween> fade_popup(eng::Control* popup, bool in);

// Lowers or raises the background music around an open popup.
void popup_music(bool open);

// A row (or a column) of a popup's buttons, centred in `rect`, each of `min_size` with the
// popups' lettering and reachable by keys; returned in the order given as (name, text).
std::vector<eng::Button*> add_popup_buttons(eng::Control* parent, bool vertical, const eng::Rect2& rect,
                                            double separation, eng::Vec2 min_size,
                                            std::initializer_list<std::pair<const char*, const char*>> buttons);

class Modal : public eng::Control {
 public:
  explicit Modal(std::string name = "Modal");
  ~Modal() override;

  // Shared by every Modal: 1 after any of them faded in, 0 after any faded out (a flag, not
  // a count). The popup host's pause key is dead while it is 1.
  static int index;

  bool closeable() const { return closeable_; }
  // Shows or hides the close button.
  void set_closeable(bool closeable);
  eng::Button* close_button() const { return close_button_; }

  eng::Signal<> popup_opened;
  eng::Signal<> popup_closed;

  virtual void fade_in();
  // Nothing when hidden; otherwise fades out, then hides, raises the music and emits
  // popup_closed.
  virtual void fade_out();
  virtual void close() { fade_out(); }
  virtual void _on_close_button_pressed();
  // A cancel press no control took: closes a closeable popup that shows.
  virtual void on_cancel();
  bool fading_out() const { return fade_ && fade_->is_valid() && closing_; }

  void _exit_tree() override;

 private:
  void listen_for_cancel(bool on);
  eng::Button* close_button_ = nullptr;
  std::shared_ptr<eng::Tween> fade_;
  eng::ScopedConnection cancel_conn_;
  bool closeable_ = true;
  bool closing_ = false;
  bool raised_index_ = false;
};

// A module of the popup host. The host hides every module, then calls `shown()` (the module
// shows itself, fills in and takes the focus) and, right after, `display()` (the level-up and
// picked-item lists, the settlement's result). `close_modal` asks the host to close.
class PopupModule : public eng::Control {
 public:
  using eng::Control::Control;
  virtual void shown() { show(); }
  virtual void display() {}
  // Once, from the host's setup, when the hero exists.
  virtual void setup() {}
  eng::Signal<> close_modal;
};

}  // namespace kel

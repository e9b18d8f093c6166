/*
 * Stacks a highlight, a label and an invisible button of the same size, and turns the button's
 * signals into the entry's look and its menu_item_pressed signal. Focus and pointer share on_focus
 * for lighting up, but only focus changes `focused`. `selected` is set from outside and decides
 * whether the look survives when either one leaves.
 */
#include "game/ui/screens/menu_item.h"

#include "engine/io/translation.h"
#include "engine/ui/button.h"
#include "game/core/input_service.h"
#include "game/core/services.h"
#include "game/view/game_theme.h"

namespace kel {

// The base class is initialised first, so the node name is built from key_ before key_ is moved
// into key.
MenuItem::MenuItem(std::string key_, std::string text) : Control("MenuItem_" + key_), key(std::move(key_)), text_(std::move(text)) {
  ensure_game_theme();
  set_custom_minimum_size(kSize);
  set_size(kSize);
  highlight_ = make_child<eng::ColorRect>("HighLight");
  highlight_->color = eng::Color{0.95f, 0.79f, 0.3f, 0.22f};
  highlight_->set_rect({{0, 0}, kSize});
  highlight_->set_mouse_filter(eng::MouseFilter::ignore);
  highlight_->hide();
  label_ = make_child<eng::Label>("Label", text_);
  label_->halign = eng::HAlign::center;
  label_->valign = eng::VAlign::center;
  label_->font_size = NORMAL_SIZE;
  label_->set_rect({{0, 0}, kSize});
  label_->set_mouse_filter(eng::MouseFilter::ignore);
  // The press logic alone (it draws nothing): the label and the highlight are the look.
  button_ = make_child<eng::BaseButton>("Button");
  button_->set_rect({{0, 0}, kSize});
  button_->set_focus_mode(eng::FocusMode::all);
  button_->set_mouse_filter(eng::MouseFilter::stop);
  button_->pressed.connect(this, [this] { menu_item_pressed.emit(key); });
  button_->focus_entered.connect(this, [this] {
    on_focus();
    focused = true;
  });
  button_->focus_exited.connect(this, [this] { on_focus_exited(); });
  button_->mouse_entered.connect(this, [this] { on_focus(); });
  button_->mouse_exited.connect(this, [this] { on_mouse_exited(); });
}

void MenuItem::_ready() {
  label_->set_text(eng::tr(text_));
  // text_ holds the untranslated text, so each locale change translates from the source and not
  // from the previous translation.
  eng::translation().locale_changed.connect(this, [this] { label_->set_text(eng::tr(text_)); });
  // Covers an entry that was selected before it became ready.
  if (selected) {
    focused = true;
    on_focus();
  }
}

void MenuItem::set_text(std::string text) {
  text_ = std::move(text);
  label_->set_text(eng::tr(text_));
}

// Without an input service this counts as no gamepad, so a selected entry keeps its highlight.
bool MenuItem::using_gamepad() {
  const InputService* in = input_service();
  return in && in->using_gamepad;
}

void MenuItem::on_focus() {
  highlight_->show();
  label_->font_size = FOCUS_SIZE;
}

void MenuItem::on_unfocus() {
  highlight_->hide();
  label_->font_size = NORMAL_SIZE;
}

bool MenuItem::highlighted() const { return highlight_->visible(); }

void MenuItem::on_focus_exited() {
  // Returning early leaves `focused` true along with the highlight, although the button has lost
  // the focus.
  if (selected && !using_gamepad()) return;
  on_unfocus();
  focused = false;
}

// Unlike a focus loss, this leaves `focused` alone, since the pointer leaving does not move the
// focus.
void MenuItem::on_mouse_exited() {
  if (selected && !using_gamepad()) return;
  on_unfocus();
}

void MenuItem::set_focusable(bool on) {
  button_->set_focus_mode(on ? eng::FocusMode::all : eng::FocusMode::none);
  // Changing the mode is paired with a release, so an entry that holds the focus at that moment
  // gives it up too.
  if (!on) button_->release_focus();
}

bool MenuItem::grab_item_focus() { return button_->grab_focus(); }

}  // namespace kel

// One entry of the main menu: a label that grows and lights up while the entry is focused or
// pointed at, and that reports its key when pressed (a pointer press, or ui_accept from keys
// or a pad while it has the focus). A `selected` entry keeps its highlight when the focus
// or the pointer leaves, unless a gamepad is in use: with a pad the focus alone shows where
// the player is.
#pragma once

#include <string>

#include "engine/core/signal.h"
#include "engine/ui/control.h"

namespace eng {
class BaseButton;
class Label;
class ColorRect;
}  // namespace eng

namespace kel {

class MenuItem : public eng::Control {
 public:
  static constexpr int NORMAL_SIZE = 35 * 2;  // design pixels of the portrait layout
  static constexpr int FOCUS_SIZE = 55 * 2;
  static constexpr eng::Vec2 kSize{640, 150};

  MenuItem(std::string key, std::string text);

  const std::string key;
  bool selected = false;
  bool focused = false;
  const std::string& text() const { return text_; }
  void set_text(std::string text);

  void on_focus();
  void on_unfocus();
  bool highlighted() const;
  // Whether the entry can take the focus (the menu turns it off while a panel is open).
  void set_focusable(bool on);
  bool grab_item_focus();

  eng::BaseButton* button() const { return button_; }
  eng::Label* label() const { return label_; }

  eng::Signal<std::string> menu_item_pressed;

  void _ready() override;

 private:
  void on_focus_exited();
  void on_mouse_exited();
  static bool using_gamepad();

  std::string text_;
  eng::BaseButton* button_ = nullptr;
  eng::Label* label_ = nullptr;
  eng::ColorRect* highlight_ = nullptr;
};

}  // namespace kel

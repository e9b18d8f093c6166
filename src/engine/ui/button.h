// Buttons. BaseButton is the press logic every button shares: the left mouse button or
// a finger pressed on it and let go over it (or ui_accept pressed and let go while it
// has the focus) activates it; with action_mode press it acts on the way down instead.
// Dragging off it before letting go cancels. A toggle button flips its pressed state on
// each activation. A disabled button takes no press and gives the focus up.
//
// Button draws text over the theme's style box for its state; TextureButton draws a
// picture per state. Both draw the theme's "focus" box over themselves while focused.
#pragma once

#include <string>

#include "engine/ui/control.h"

namespace eng {

class BaseButton : public Control {
 public:
  enum class ActionMode : uint8_t { release, press };
  enum class DrawState : uint8_t { normal, hover, pressed, disabled };

  explicit BaseButton(std::string name = {});

  bool disabled() const { return disabled_; }
  void set_disabled(bool disabled);
  bool is_disabled() const override { return disabled_; }

  bool toggle_mode = false;
  ActionMode action_mode = ActionMode::release;
  // The state a toggle button is in.
  bool button_pressed() const { return toggled_on_; }
  // Emits toggled when the state changes (toggle mode only).
  void set_button_pressed(bool on);
  void set_button_pressed_no_signal(bool on) { toggled_on_ = on; }

  // Held down now: by a pointer that is still over it, or by ui_accept.
  bool is_held() const { return (pointer_ != kNoPointer && pointer_inside_) || key_held_; }
  DrawState draw_state() const;

  // Activated (after toggled, for a toggle button).
  Signal<> pressed;
  Signal<bool> toggled;
  Signal<> button_down;
  Signal<> button_up;

  bool _gui_input(const GuiEvent& e) override;
  void _gui_cancel() override;
  void _focus_changed(bool focused) override;

 private:
  static constexpr int kNoPointer = -2;
  void activate();

  int pointer_ = kNoPointer;  // the mouse or finger holding it
  bool pointer_inside_ = false;
  bool key_held_ = false;
  bool disabled_ = false;
  bool toggled_on_ = false;
};

class Button : public BaseButton {
 public:
  explicit Button(std::string name = {}, std::string text = {});

  const std::string& text() const { return text_; }
  void set_text(std::string text);
  // The theme's "font_size" unless set.
  std::optional<int> font_size;

  std::string_view theme_kind() const override { return "Button"; }
  Vec2 get_minimum_size() const override;
  void _draw(Canvas& c) override;

 private:
  void refresh() const;

  std::string text_;
  mutable const StyleBox* boxes_[5] = {};  // by DrawState, then focus
  mutable Color colors_[5];
  mutable int theme_px_ = Theme::kStandInFontSize;
  mutable Vec2 measured_;
  mutable int measured_px_ = -1;
};

// A picture button. States without a picture of their own show the normal one (a
// disabled one dimmed); a missing normal picture shows the stand-in.
class TextureButton : public BaseButton {
 public:
  static constexpr double kStandInSize = 64.0;
  enum class Slot : uint8_t { normal, hover, pressed, disabled, focused };
  static constexpr int kSlots = 5;

  explicit TextureButton(std::string name = {});
  void set_texture(Slot slot, std::string path);
  const std::string& texture_path(Slot slot) const { return paths_[static_cast<int>(slot)]; }
  Texture texture(Slot slot) const;

  std::string_view theme_kind() const override { return "TextureButton"; }
  Vec2 get_minimum_size() const override;
  void _draw(Canvas& c) override;

 private:
  std::string paths_[kSlots];
  mutable Texture textures_[kSlots];
  mutable uint64_t resolved_for_[kSlots] = {};
  mutable const StyleBox* focus_box_ = nullptr;
};

}  // namespace eng

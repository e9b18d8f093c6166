/*
 * Turns pointer and accept-key events into button signals, and draws the result as themed text or
 * as pictures. BaseButton keeps who is holding the button (pointer_, key_held_) and the toggle
 * state; _gui_input() updates them and calls activate() when a press counts. draw_state() reduces
 * that to one state, which the _draw() of Button and TextureButton use to pick a style box or
 * picture. Theme lookups, text measurements and resolved pictures are cached in mutable members,
 * so the const size queries can fill them.
 */
#include "engine/ui/button.h"

#include "engine/core/log.h"
#include "engine/render/fonts.h"

namespace eng {

// ---- BaseButton

BaseButton::BaseButton(std::string name) : Control(std::move(name)) {
  set_mouse_filter(MouseFilter::stop);
  set_focus_mode(FocusMode::all);
}

void BaseButton::set_disabled(bool disabled) {
  if (disabled == disabled_) return;
  disabled_ = disabled;
  if (!disabled) return;
  // Dropping the hold means a release that arrives later matches nothing, so disabling a held
  // button neither activates it nor emits button_up.
  pointer_ = kNoPointer;
  key_held_ = false;
  if (has_focus()) release_focus();
}

void BaseButton::set_button_pressed(bool on) {
  if (!toggle_mode || on == toggled_on_) return;
  toggled_on_ = on;
  toggled.emit(on);
}

BaseButton::DrawState BaseButton::draw_state() const {
  // The order is the priority: disabled hides everything else, and a toggled-on button looks
  // pressed even while hovered.
  if (disabled_) return DrawState::disabled;
  if (is_held() || (toggle_mode && toggled_on_)) return DrawState::pressed;
  if (is_hovered()) return DrawState::hover;
  return DrawState::normal;
}

void BaseButton::activate() {
  if (toggle_mode) {
    // The state flips before the signals go out, so handlers of both toggled and pressed read the
    // new value from button_pressed().
    toggled_on_ = !toggled_on_;
    toggled.emit(toggled_on_);
  }
  pressed.emit();
}

bool BaseButton::_gui_input(const GuiEvent& e) {
  if (e.is_pointer()) {
    // The real event of the pair acts; the made-up one is used up by the stop filter.
    if (e.is_emulated() || disabled_) return false;
    if (e.is_pointer_press()) {
      // Taken but ignored: the first pointer keeps the hold, and only its release can activate the
      // button.
      if (pointer_ != kNoPointer) return true;  // a second finger on a held button
      pointer_ = e.pointer;
      pointer_inside_ = true;
      button_down.emit();
      if (action_mode == ActionMode::press) activate();
      return true;
    }
    if (e.pointer != pointer_) return false;
    if (e.is_pointer_move()) {
      // Tracked on each move, so the button looks released while the pointer is dragged off and
      // pressed again when it comes back.
      pointer_inside_ = Rect2{{0, 0}, size()}.has_point(e.position);
      return true;
    }
    if (e.is_pointer_release()) {
      // Decided from the release position itself, not from the last move, which may be out of
      // date. The hold is cleared before button_up so that handlers no longer see the pointer as
      // holding the button.
      bool over = Rect2{{0, 0}, size()}.has_point(e.position);
      pointer_ = kNoPointer;
      button_up.emit();
      if (over && action_mode == ActionMode::release) activate();
      return true;
    }
    return false;
  }
  if (e.action != UiAction::accept || disabled_) return false;
  if (e.pressed) {
    // Key repeats never activate again; they are consumed only if the first press was taken here.
    if (e.echo) return key_held_;
    key_held_ = true;
    button_down.emit();
    if (action_mode == ActionMode::press) activate();
    return true;
  }
  // A key that went down elsewhere, or whose hold was cancelled, does nothing when let go.
  if (!key_held_) return false;
  key_held_ = false;
  button_up.emit();
  if (action_mode == ActionMode::release) activate();
  return true;
}

// Ends the hold silently: no button_up and no activation.
void BaseButton::_gui_cancel() {
  pointer_ = kNoPointer;
  key_held_ = false;
}

void BaseButton::_focus_changed(bool focused) {
  // The accept key let go after the focus moved on belongs to nobody.
  if (!focused) key_held_ = false;
}

// ---- Button

Button::Button(std::string name, std::string text) : BaseButton(std::move(name)), text_(ui_text(std::move(text))) {}

void Button::set_text(std::string text) {
  if (text == text_) return;
  text_ = ui_text(std::move(text));
  // No positive font size equals -1, so the next size query measures the new text.
  measured_px_ = -1;
}

void Button::refresh() const {
  if (!theme_refresh_due() && boxes_[0]) return;
  // The order must match DrawState, whose value indexes both arrays; focus comes last, at index 4.
  static constexpr const char* kBoxes[5] = {"normal", "hover", "pressed", "disabled", "focus"};
  static constexpr const char* kColors[5] = {"font_color", "font_hover_color", "font_pressed_color",
                                             "font_disabled_color", "font_focus_color"};
  for (int i = 0; i < 5; ++i) {
    boxes_[i] = &theme_stylebox(kBoxes[i]);
    colors_[i] = theme_color(kColors[i]);
  }
  theme_px_ = theme_font_size("font_size");
}

Vec2 Button::get_minimum_size() const {
  refresh();
  int px = font_size && *font_size > 0 ? *font_size : theme_px_;
  if (measured_px_ != px) {
    measured_ = text_.empty() ? Vec2{} : effective_theme().fonts().measure(text_, px);
    measured_px_ = px;
  }
  // Space for the text plus the normal box's content_size(), whichever state is showing, so
  // hovering or pressing does not change the minimum.
  return measured_ + boxes_[0]->content_size();
}

void Button::_draw(Canvas& c) {
  refresh();
  int state = static_cast<int>(draw_state());
  Rect2 r{{0, 0}, size()};
  draw_style_box(c, *boxes_[state], r);
  if (!text_.empty()) {
    int px = font_size && *font_size > 0 ? *font_size : theme_px_;
    // The focus colour replaces only the normal one (state 0); a focused button that is hovered or
    // pressed keeps that state's colour.
    Color col = has_focus() && state == 0 ? colors_[4] : colors_[state];
    Rect2 in = boxes_[state]->content_rect(r);
    c.draw_text(in.center(), text_, px, col, HAlign::center, VAlign::center);
  }
  if (has_focus()) draw_style_box(c, *boxes_[4], r);
}

// ---- TextureButton

TextureButton::TextureButton(std::string name) : BaseButton(std::move(name)) {}

void TextureButton::set_texture(Slot slot, std::string path) {
  int i = static_cast<int>(slot);
  paths_[i] = std::move(path);
  // Makes texture() resolve the slot again, provided the resolver's generation is not 0.
  resolved_for_[i] = 0;
}

Texture TextureButton::texture(Slot slot) const {
  int i = static_cast<int>(slot);
  // Pictures are looked up again once per slot whenever the resolver's generation changes, and
  // otherwise come from the cache.
  if (resolved_for_[i] != texture_resolver_generation()) {
    textures_[i] = ui_picture(paths_[i]);
    resolved_for_[i] = texture_resolver_generation();
    if (slot == Slot::normal && paths_[i].empty()) {
      ui_warn_once(cat("picture button ", this), cat("ui: picture button \"", name(), "\" has no picture; showing a stand-in"));
    }
  }
  return textures_[i];
}

Vec2 TextureButton::get_minimum_size() const {
  Texture t = texture(Slot::normal);
  return t.valid() ? t.size() : Vec2{kStandInSize, kStandInSize};
}

void TextureButton::_draw(Canvas& c) {
  Rect2 r{{0, 0}, size()};
  Texture normal_tex = texture(Slot::normal);
  Texture tex = normal_tex;
  Color mod = colors::white;
  switch (draw_state()) {
    case DrawState::pressed:
      // A slot with no valid picture leaves tex at the normal one.
      if (Texture t = texture(Slot::pressed); t.valid()) tex = t;
      break;
    case DrawState::hover:
      if (Texture t = texture(Slot::hover); t.valid()) tex = t;
      break;
    case DrawState::disabled:
      if (Texture t = texture(Slot::disabled); t.valid()) {
        tex = t;
      } else {
        // Dimming stands in for a missing disabled picture; one that exists is drawn at full
        // colour.
        mod = Color{0.5f, 0.5f, 0.5f, 0.7f};
      }
      break;
    case DrawState::normal:
      break;
  }
  if (tex.valid()) {
    c.draw_texture(tex, r, mod);
  } else {
    draw_missing_picture(c, r);
  }
  if (has_focus()) {
    // A focus picture of its own takes the place of the theme's focus box.
    if (Texture f = texture(Slot::focused); f.valid()) {
      c.draw_texture(f, r);
    } else {
      if (theme_refresh_due() || !focus_box_) focus_box_ = &theme_stylebox("focus");
      draw_style_box(c, *focus_box_, r);
    }
  }
}

}  // namespace eng

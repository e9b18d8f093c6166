/*
 * Turns presses of an on-screen button into input action events. The button's own down and up
 * signals change its tint and call inject(), which sends the event to the input set by set_input()
 * or else to the platform's.
 */
#include "game/ui/control_fake_button.h"

#include "engine/input/input.h"
#include "game/core/gd.h"
#include "game/core/services.h"

namespace kel {

namespace {
const eng::Color kHeldTint{0.6f, 0.6f, 0.6f, 1.0f};
}  // namespace

ControlFakeButton::ControlFakeButton(std::string name) : eng::TextureButton(std::move(name)) {
  set_custom_minimum_size({kSize, kSize});
  set_size({kSize, kSize});
  // A touch control: it never takes the keyboard focus.
  set_focus_mode(eng::FocusMode::none);
  button_down.connect([this] {
    set_modulate(kHeldTint);
    inject(true);
  });
  button_up.connect([this] {
    set_modulate(eng::colors::white);
    inject(false);
  });
}

void ControlFakeButton::_ready() {
  // Read once, when the node becomes ready, so the mode must be set before that. With no Gd at
  // hand the device counts as not mobile and the button hides.
  if (visibility_mode == VisibilityMode::TOUCHSCREEN_ONLY) {
    Gd* hub = gd_if_any();
    if (!hub || !hub->is_mobile()) hide();
  }
}

void ControlFakeButton::inject(bool pressed) {
  // Looked up again for each event; when neither source has an input, the event is dropped and
  // only the tint changes.
  eng::Input* in = input_;
  if (!in) {
    Services* s = services_if_any();
    in = s ? s->platform().input : nullptr;
  }
  // Into the input stream, as if a key bound to the action went down or up.
  if (in) in->parse_input_event(eng::InputEvent::make_action(action, pressed));
}

void ControlFakeButton::_draw(eng::Canvas& c) {
  if (!texture_path(Slot::normal).empty()) {
    eng::TextureButton::_draw(c);
    return;
  }
  const eng::Vec2 centre = size() / 2;
  const double r = std::min(size().x, size().y) / 2;
  c.draw_circle(centre, r, eng::Color{0.1f, 0.1f, 0.12f, 0.7f});
  c.draw_circle_outline(centre, r - 3, eng::Color{1.0f, 0.84f, 0.3f, 0.9f}, 6.0);
  c.draw_text(centre, caption, 64, eng::colors::white, eng::HAlign::center, eng::VAlign::center);
}

}  // namespace kel

/*
 * Steers by one finger that it claims from the event stream. route_input first serves the finger
 * already held and only then considers a new touch, which has to pass the popup, zone and position
 * tests. update_stick turns the finger's place into the tip's position, the output vector, the
 * signals and the action strengths, and reset undoes all of this when the finger lifts or the node
 * leaves the tree. touch_index_ is the shared state: -1 means free.
 */
#include "game/ui/virtual_joystick.h"

#include "engine/input/input.h"
#include "engine/ui/ui_layer.h"
#include "game/core/gd.h"
#include "game/core/services.h"

namespace kel {

namespace {

// The base ring and the tip: drawn, so the stick needs no picture.
class StickDisc : public eng::Control {
 public:
  StickDisc(std::string name, bool ring) : eng::Control(std::move(name)), ring_(ring) {
    set_mouse_filter(eng::MouseFilter::ignore);
  }
  void _draw(eng::Canvas& c) override {
    const eng::Vec2 centre = size() / 2;
    const double r = std::min(size().x, size().y) / 2;
    if (ring_) {
      c.draw_circle(centre, r, eng::Color{0, 0, 0, 0.25f});
      c.draw_circle_outline(centre, r - 4, eng::Color{1, 1, 1, 0.45f}, 8.0);
    } else {
      c.draw_circle(centre, r, eng::Color{1, 1, 1, 0.7f});
      c.draw_circle_outline(centre, r, eng::Color{0, 0, 0, 0.35f}, 3.0);
    }
  }

 private:
  bool ring_;
};

}  // namespace

VirtualJoystick::VirtualJoystick(std::string name) : eng::Control(std::move(name)) {
  set_mouse_filter(eng::MouseFilter::ignore);
  set_rect({{0, 0}, {1080, 1920}});
  base_ = make_child<StickDisc>("Bottom", true);
  base_->set_size({kBaseSize, kBaseSize});
  tip_ = base_->make_child<StickDisc>("Anchor", false);
  tip_->set_size({kTipSize, kTipSize});
  tip_->set_position({(kBaseSize - kTipSize) / 2, (kBaseSize - kTipSize) / 2});
  base_->set_position({140, 1480});
  base_default_ = base_->position();
  tip_default_ = tip_->position();
}

// registered_ is null after _exit_tree, so this removes the router only if the stick is destroyed
// while still registered.
VirtualJoystick::~VirtualJoystick() {
  if (registered_) registered_->remove_input_router(this);
}

// While a finger holds the stick the base stays put; reset moves it to the new place afterwards.
void VirtualJoystick::set_default_base_position(eng::Vec2 p) {
  base_default_ = p;
  if (touch_index_ < 0) base_->set_position(p);
}

// An input handed in through set_input wins. The result can be null, and then the output and the
// signals still work but no action is pressed.
eng::Input* VirtualJoystick::input() const {
  if (input_) return input_;
  Services* s = services_if_any();
  return s ? s->platform().input : nullptr;
}

void VirtualJoystick::_enter_tree() {
  // The layer joined the tree's routers as it entered, before its children: the stick,
  // joining after it at the same priority, hears the events first.
  registered_ = tree();
  registered_->add_input_router(this);
}

void VirtualJoystick::_exit_tree() {
  // A finger still on it when it leaves will never be lifted here.
  if (touch_index_ >= 0) reset();
  // This comes after reset; clearing the pointer keeps the destructor from removing the router a
  // second time.
  if (registered_) registered_->remove_input_router(this);
  registered_ = nullptr;
}

void VirtualJoystick::_ready() {
  base_->set_pivot_offset(base_->size() / 2);
  tip_->set_pivot_offset(tip_->size() / 2);
  // Takes the resting places again, so a base or tip moved since construction returns to where it
  // stood at this point.
  base_default_ = base_->position();
  tip_default_ = tip_->position();
  tip_default_color_ = tip_->modulate();
  const eng::Transform2D g = base_->get_global_transform();
  // The radius includes the global scale: 200 / 2 = 100 at scale 1, 50 at scale 0.5. It is
  // measured once here, and both base_centre and the grab test rely on it.
  base_radius_ = base_->size().x / 2 * g.scale().x;
  if (visibility_mode == VisibilityMode::TOUCHSCREEN_ONLY) {
    Gd* hub = gd_if_any();
    // Without a hub the device counts as not mobile. Hiding also turns input off, because
    // input_enabled asks for visibility.
    if (!hub || !hub->is_mobile()) hide();
  }
}

int VirtualJoystick::input_priority() const {
  // Follows the layer's own priority, or 0 when the stick is not in a layer.
  eng::UiLayer* layer = ui_layer();
  return layer ? layer->input_priority() : 0;
}

bool VirtualJoystick::input_enabled() const { return is_inside_tree() && is_visible_in_tree() && can_process(); }

bool VirtualJoystick::holding_finger(const eng::InputEvent& e) const {
  return touch_index_ >= 0 && e.is_touch() && e.finger == touch_index_;
}

bool VirtualJoystick::input_holds(const eng::InputEvent& e) const { return holding_finger(e); }

eng::Vec2 VirtualJoystick::to_screen_space(eng::Vec2 p) const {
  eng::UiLayer* layer = ui_layer();
  return layer ? layer->to_layer(p) : p;
}

// Looks the names up from the grandparent, since the popups sit beside the parent. A name that is
// not found is skipped, and a popup may be either a canvas item or a whole layer.
bool VirtualJoystick::popup_visible() const {
  eng::Node* p = parent();
  eng::Node* host = p ? p->parent() : nullptr;
  if (!host) return false;
  for (const std::string& name : blocking_popups) {
    eng::Node* n = host->find_child(name, false);
    if (!n) continue;
    if (eng::CanvasItem* ci = n->as_canvas_item(); ci && ci->is_visible_in_tree()) return true;
    if (eng::CanvasLayer* l = n->as_canvas_layer(); l && l->visible()) return true;
  }
  return false;
}

bool VirtualJoystick::follow(const eng::InputEvent& e) {
  if (!holding_finger(e)) return false;
  if (e.type == eng::InputEventType::screen_drag) {
    update_stick(to_screen_space(e.position));
    return true;
  }
  if (e.type == eng::InputEventType::screen_touch && !e.pressed) {
    // Emitted before reset, so listeners can still read the last output and finger index.
    joystick_touchsend.emit();
    reset();
    return true;
  }
  return false;
}

bool VirtualJoystick::route_input(const eng::InputEvent& e) {
  // Has to come first: the popup and zone tests below are for new touches, and a held finger may
  // wander outside the zone or under a popup.
  if (follow(e)) return true;
  if (e.type != eng::InputEventType::screen_touch || !e.pressed || touch_index_ >= 0) return false;
  if (popup_visible()) return false;
  const eng::Vec2 p = to_screen_space(e.position);
  if (p.x > kZoneRight || p.y < kZoneTop) return false;
  if (joystick_mode == JoystickMode::DYNAMIC) {
    // The base comes to the finger.
    base_->set_position(base_->position() + (p - base_centre()));
  } else if ((p - base_centre()).length() > base_radius_) {
    return false;
  }
  touch_index_ = e.finger;
  tip_->set_modulate(pressed_color);
  update_stick(p);
  return true;
}

// The result of follow is dropped, as the event has already been taken; what matters is that a
// drag still steers and a lift still releases the stick.
void VirtualJoystick::input_taken_above(const eng::InputEvent& e, bool) {
  // A popup over the battle takes new touches, not the finger that already steers.
  follow(e);
}

// The origin is the base's top-left corner, and adding the radius on both axes relies on the base
// being square.
eng::Vec2 VirtualJoystick::base_centre() const {
  return base_->get_global_transform().origin + eng::Vec2{base_radius_, base_radius_};
}

void VirtualJoystick::update_stick(eng::Vec2 p) {
  const eng::Vec2 c = base_centre();
  const eng::Vec2 v = (p - c).limit_length(clampzone_size);
  const eng::Vec2 tip_half = tip_->size() / 2;
  // The tip is a child of the base, so the screen point is converted to the base's space, then
  // moved by half the tip's size because a position is a top-left corner.
  tip_->set_position(base_->to_local(c + v) - tip_half);
  const double len2 = v.length_squared();
  if (len2 > deadzone_size * deadzone_size) {
    // Tested before pressed_ is set, so the start signal comes once per exit from the dead zone,
    // and again if the tip returns to it and leaves once more.
    if (!pressed_) joystick_touchstart.emit();
    pressed_ = true;
    joystick_touchmove.emit(len2);
    const double span = clampzone_size - deadzone_size;
    // Removing the dead zone first makes the strength start at 0 instead of jumping. With 10 and
    // 75, a drag of 42.5 pixels gives 32.5 / 65 = 0.5. If the clamp zone is no larger than the
    // dead zone, the division is skipped and the output has full length.
    output_ = span > 0 ? (v - v.normalized() * deadzone_size) / span : v.normalized();
  } else {
    pressed_ = false;
    output_ = {};
  }
  if (use_input_actions) {
    press_axis(output_.x, action_left, action_right);
    press_axis(output_.y, action_up, action_down);
  }
}

// Handles both directions of an axis in one call, so that swinging from left to right releases the
// left action as the right one is pressed. A value of 0 releases whichever is down.
void VirtualJoystick::press_axis(double v, const std::string& negative, const std::string& positive) {
  eng::Input* in = input();
  if (!in) return;
  if (v < 0) {
    in->action_press(negative, -v);
  } else if (in->is_action_pressed(negative)) {
    in->action_release(negative);
  }
  if (v > 0) {
    in->action_press(positive, v);
  } else if (in->is_action_pressed(positive)) {
    in->action_release(positive);
  }
}

// Frees the finger and restores the tip's colour and both resting places. It emits nothing, so a
// stick that leaves the tree while held sends no joystick_touchsend.
void VirtualJoystick::reset() {
  pressed_ = false;
  output_ = {};
  touch_index_ = -1;
  tip_->set_modulate(tip_default_color_);
  base_->set_position(base_default_);
  tip_->set_position(tip_default_);
  if (!use_input_actions) return;
  if (eng::Input* in = input()) {
    for (const std::string* a : {&action_left, &action_right, &action_up, &action_down}) {
      if (in->is_action_pressed(*a) || in->is_action_just_pressed(*a)) in->action_release(*a);
    }
  }
}

}  // namespace kel

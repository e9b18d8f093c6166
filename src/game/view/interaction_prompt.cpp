/*
 * Turns a list of `FocusAction` into on-screen prompts and reports the one that fires.
 * `FocusDetectBox` builds a `ControlTipsItem` per action, and when a body enters it shows them and
 * hands them to the interactive service as the focus. `on_focus` fires a short prompt at once or
 * starts the hold that `_process` counts, and `on_release` clears it. The prompt's `pressed`
 * signal is passed on as `action_pressed`. `actions` must be filled before `_ready`, which is
 * where the prompts are made.
 */
#include "game/view/interaction_prompt.h"

#include <algorithm>

#include "engine/physics/area_2d.h"
#include "engine/physics/collision_object_2d.h"
#include "engine/ui/widgets.h"
#include "game/combat/collision_layers.h"
#include "game/core/input_service.h"
#include "game/core/services.h"
#include "game/view/game_theme.h"

namespace kel {

namespace {
constexpr double kDefaultReach = 160.0;
constexpr const char* kHoldMark = "长按";
}  // namespace

// --- KeyCap

KeyCap::KeyCap(std::string name) : eng::Control(std::move(name)) {
  ensure_game_theme();
  set_mouse_filter(eng::MouseFilter::ignore);
  label_ = make_child<KindLabel>("Label", "PromptKey");
  label_->halign = eng::HAlign::center;
  label_->valign = eng::VAlign::center;
  // The label has no size of its own and follows the cap each time that is resized.
  resized.connect([this] { label_->set_rect({{0, 0}, size()}); });
}

void KeyCap::set_text(std::string text) { label_->set_text(std::move(text)); }
const std::string& KeyCap::text() const { return label_->text(); }

void KeyCap::_draw(eng::Canvas& c) {
  // The colour is kept between draws and fetched again only when the theme calls for it.
  if (theme_refresh_due()) key_color_ = theme_color("key_color");
  c.draw_rect({{0, 0}, size()}, key_color_);
}

// --- ControlTipsItem

ControlTipsItem::ControlTipsItem(std::string name) : eng::Control(std::move(name)) {
  ensure_game_theme();
  set_mouse_filter(eng::MouseFilter::ignore);
  set_custom_minimum_size(kSize);
  set_size(kSize);
}

// Only fields are set here. `_ready` copies the text and key into labels, so a later call would
// not change what is shown, though `press_time` is read on each processed frame.
void ControlTipsItem::setup(const FocusAction& cfg) {
  text = cfg.text;
  action = cfg.action;
  key = cfg.key;
  joypad_key = cfg.joypad_key;
  long_press = cfg.long_press;
  press_time = cfg.press_time;
}

void ControlTipsItem::_ready() {
  ring_ = make_child<eng::ProgressRing>("RingProgress");
  ring_->thickness = 8.0;
  ring_->set_rect({{6, 6}, {72, 72}});
  key_ = make_child<KeyCap>();
  key_->set_rect({{22, 22}, {40, 40}});
  label_ = make_child<KindLabel>("Label", "PromptLabel", text);
  label_->valign = eng::VAlign::center;
  label_->set_rect({{92, 4}, {200, 50}});
  fore_ = make_child<KindLabel>("Label_Fore", "PromptLabel", kHoldMark);
  fore_->font_size = 22;
  fore_->font_color = eng::Color{1, 1, 1, 0.6f};
  fore_->set_rect({{92, 54}, {200, 26}});

  // The key as it is shown when the prompt is made: the pad's button while a pad is in use.
  InputService* in = input_service();
  // Without an input service the keyboard key is shown.
  key_->set_text(in && in->using_gamepad ? joypad_key : key);
  ring_->set_value(0.0);
  fore_->set_visible(long_press);
  // The prompt stays idle until `on_focus` starts a hold.
  set_process(false);
}

const std::string& ControlTipsItem::shown_key() const {
  // The children exist only from `_ready` on; before that a reference to this lasting empty string
  // is returned.
  static const std::string none;
  return key_ ? key_->text() : none;
}

const std::string& ControlTipsItem::shown_text() const {
  static const std::string none;
  return label_ ? label_->text() : none;
}

double ControlTipsItem::fill_ratio() const { return ring_ ? ring_->value() : 0.0; }

// Each focus starts the hold from zero. A short prompt fires inside this call and needs no
// processing.
void ControlTipsItem::on_focus() {
  start_time_ = 0;
  if (long_press) {
    set_process(true);
  } else {
    pressed.emit(this);
  }
}

void ControlTipsItem::on_release() {
  start_time_ = 0;
  set_process(false);
  if (ring_) ring_->set_value(0.0);
}

void ControlTipsItem::_process(double delta) {
  start_time_ += eng::to_nanos(delta);
  const eng::Nanos need = eng::to_nanos(press_time);
  // With `press_time` 1.5, a hold of 0.75 s gives 0.5. A time of zero or less counts as full,
  // which avoids the division and fires on the first processed frame.
  double progress = need > 0 ? static_cast<double>(start_time_) / static_cast<double>(need) : 1.0;
  if (ring_) ring_->set_value(std::min(progress, 1.0));
  if (progress >= 1.0) {
    // Full: it stays full until the action is let go or the area is focused again.
    set_process(false);
    // Processing stops before the signal goes out, so one hold fires once, and a handler that
    // focuses the prompt again can restart it.
    pressed.emit(this);
  }
}

void ControlTipsItem::_draw(eng::Canvas& c) {
  if (theme_refresh_due()) panel_color_ = theme_color("panel_color");
  c.draw_rect({{0, 0}, size()}, panel_color_);
}

// --- FocusDetectBox

FocusDetectBox::FocusDetectBox(std::string name) : eng::Node2D(std::move(name)) {
  detect_ = make_child<eng::Area2D>("DetectBox");
  // The hero's body is what the prompts serve.
  detect_->set_collision_layer(0);
  detect_->set_collision_mask(CollisionLayer::PLAYER_BODY);
  detect_->set_monitorable(false);
  shape_ = detect_->make_child<eng::CollisionShape2D>("CollisionShape2D", eng::CircleShape2D{kDefaultReach});
  items_ = make_child<eng::VBoxContainer>("ItemsContainer");
  items_->separation = 10.0;
  // Half the prompt width to the left, so the 300 wide column is centred over the node.
  items_->set_position({-ControlTipsItem::kSize.x / 2, -300});
  items_->set_size({ControlTipsItem::kSize.x, 0});
  items_->hide();
}

void FocusDetectBox::set_detect_shape(const eng::Shape2D& shape) { shape_->set_shape(shape); }

ControlTipsItem* FocusDetectBox::prompt(size_t i) const {
  // Null for an index past the end as well as for a prompt that no longer exists.
  return i < ctrl_nodes_.size() ? ctrl_nodes_[i].get() : nullptr;
}

void FocusDetectBox::set_disabled(bool d) {
  disabled_ = d;
  // The deferred call holds a reference, not a raw pointer, so it can skip a shape that is gone.
  eng::NodeRef<eng::CollisionShape2D> shape(shape_);
  call_deferred([shape, d] {
    if (eng::CollisionShape2D* s = shape.get()) s->set_disabled(d);
  });
}

void FocusDetectBox::_ready() {
  detect_->body_entered.connect(this, [this](eng::PhysicsBody2D*) { on_body_entered(); });
  detect_->body_exited.connect(this, [this](eng::PhysicsBody2D*) { on_body_exited(); });
  if (!actions.empty()) setup_action();
}

void FocusDetectBox::setup_action() {
  // Nothing is cleared first: another call would append a second set of prompts.
  for (const FocusAction& a : actions) {
    auto item = std::make_unique<ControlTipsItem>();
    // Must come before `add_child`, since the prompt's `_ready` reads these fields to build its
    // labels.
    item->setup(a);
    ControlTipsItem* raw = items_->add_child(std::move(item));
    raw->pressed.connect(this, [this](ControlTipsItem* p) { action_pressed.emit(p); });
    // The container owns the prompt; this list only refers to it.
    ctrl_nodes_.emplace_back(raw);
  }
}

// Prompts that are gone are left out, so the result can be shorter than `ctrl_nodes_`.
std::vector<eng::Node*> FocusDetectBox::prompt_nodes() const {
  std::vector<eng::Node*> out;
  for (const auto& r : ctrl_nodes_) {
    if (ControlTipsItem* p = r.get()) out.push_back(p);
  }
  return out;
}

void FocusDetectBox::on_body_entered() {
  ++bodies_;
  items_->show();
  if (InteractiveService* s = interactive_service()) s->set_focus(this, prompt_nodes());
}

void FocusDetectBox::on_body_exited() {
  // The floor of zero keeps an exit without a matching entry from making the count negative.
  bodies_ = std::max(0, bodies_ - 1);
  items_->hide();
  if (InteractiveService* s = interactive_service()) s->release_focus(this);
}

}  // namespace kel

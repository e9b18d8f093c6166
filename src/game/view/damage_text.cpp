#include "game/view/damage_text.h"

#include <cmath>

#include "engine/core/rng.h"
#include "engine/core/tween.h"
#include "game/combat/fighter_base.h"
#include "game/view/game_theme.h"

namespace kel {

namespace {

constexpr double kMaxAngle = eng::kPi / 3.0;

// Where a text over this node starts, and the node it follows when shown on the hero.
eng::Vec2 tips_pos_of(eng::Node* target) {
  if (auto* t = dynamic_cast<TextTarget*>(target)) return t->tips_pos();
  if (auto* v = dynamic_cast<VictimNode*>(target)) return v->victim_aim_position();
  if (eng::CanvasItem* ci = target->as_canvas_item()) return ci->get_global_transform().origin;
  return {};
}

eng::Node2D* tips_anchor_of(eng::Node* target) {
  auto* t = dynamic_cast<TextTarget*>(target);
  return t ? t->tips_anchor() : nullptr;
}

// Moves a node under another parent (no-op when it is there already).
void move_under(eng::Node* node, eng::Node* parent) {
  if (node->parent() == parent) return;
  if (eng::Node* old = node->parent()) {
    parent->add_child(old->remove_child(node));
  }
}

}  // namespace

// --- DamageLabel

DamageLabel::DamageLabel() : eng::Label("DamageLabel") {
  ensure_game_theme();
  halign = eng::HAlign::center;
  valign = eng::VAlign::center;
  hide();
  set_process(false);
}

void DamageLabel::shown(const std::string& value, double duration, double, eng::Color color) {
  show();
  color_ = color;
  set_modulate(color);
  set_text(value);
  const double angle = eng::cosmetic_rng().randf_range(-kMaxAngle, kMaxAngle);
  from_ = position();
  to_ = from_ + eng::Vec2{0.0, -DISTANCE}.rotated(angle);
  move_ = eng::to_nanos(duration);
  fade_ = eng::to_nanos(duration / 2.0);
  elapsed_ = 0;
  playing_ = true;
  first_frame_ = true;
  set_process(true);
}

void DamageLabel::_process(double delta) {
  if (!playing_) return;
  // The frame it starts in shows the start, so even a text of no duration is seen once.
  if (first_frame_) {
    first_frame_ = false;
    return;
  }
  elapsed_ += eng::to_nanos(delta);
  if (elapsed_ < move_) {
    const double t = static_cast<double>(elapsed_) / static_cast<double>(move_);
    set_position(from_.lerp(to_, eng::ease_value(eng::Trans::Quad, eng::Ease::Out, t)));
    return;
  }
  set_position(to_);
  const eng::Nanos faded = elapsed_ - move_;
  if (faded < fade_) {
    const double t = static_cast<double>(faded) / static_cast<double>(fade_);
    const double a = 1.0 - eng::ease_value(eng::Trans::Quad, eng::Ease::InOut, t);
    set_modulate(color_.with_alpha(static_cast<float>(color_.a * a)));
    return;
  }
  playing_ = false;
  set_process(false);
  hide();
  animation_finished.emit(this);
}

// --- EffectManager

EffectManager::EffectManager(std::string name) : eng::Node2D(std::move(name)) {
  make_label = [] { return std::make_unique<DamageLabel>(); };
}

double EffectManager::weighted_duration(double duration, double weight) {
  // Tenths counted as whole numbers: 0.25 / 0.1 is 2.4999... in doubles and would snap down.
  const double tenths = std::floor(duration * weight * 10.0 + 0.5 + 1e-9);
  return tenths > 0.0 ? tenths / 10.0 : 0.0;
}

DamageLabel* EffectManager::new_label() {
  std::unique_ptr<DamageLabel> made = make_label ? make_label() : std::make_unique<DamageLabel>();
  DamageLabel* label = add_child(std::move(made));
  label->hide();
  ++made_;
  label->animation_finished.connect(this, [this](DamageLabel* l) { finished(l); });
  return label;
}

void EffectManager::display_text(std::string value, eng::Node* target, eng::Color color, double duration,
                                 bool on_player) {
  Request r{std::move(value), eng::NodeRef<eng::Node>(target), color, duration < 0.0 ? text_duration : duration,
            on_player};
  DamageLabel* label = nullptr;
  bool is_new = false;
  // The label given back last is taken first; labels freed with a node they followed are
  // dropped on the way.
  while (!pool_.empty() && !label) {
    label = pool_.back().get();
    pool_.pop_back();
  }
  if (!label && create_count_ < MAX_LABEL) {
    label = new_label();
    is_new = true;
    if (!on_player) ++create_count_;
  }
  if (!label) {
    queue_.enqueue(std::move(r));
    return;
  }
  wait_to_show_.enqueue(StartRecord{eng::NodeRef<DamageLabel>(label), is_new, std::move(r)});
}

void EffectManager::_process(double) {
  for (int i = 0; i < MAX_FRAME_COUNT && wait_to_show_.count() > 0; ++i) {
    std::optional<StartRecord> rec = wait_to_show_.dequeue();
    DamageLabel* label = rec->label.get();
    if (!label) continue;  // freed with the hero it followed
    if (!start_on(label, rec->request, 1.0)) finished(label);
  }
}

bool EffectManager::start_on(DamageLabel* label, const Request& r, double weight) {
  const double d = weighted_duration(r.duration, weight);
  eng::Node* target = r.target.get();
  eng::Node2D* anchor = r.on_player && target ? tips_anchor_of(target) : nullptr;
  if (anchor) {
    move_under(label, anchor);
    label->set_position({});
    label->shown(r.value, d, spread, r.color);
    return true;
  }
  if (!target) {
    label->hide();
    return false;
  }
  const eng::Vec2 at = tips_pos_of(target);
  move_under(label, this);
  label->set_position(to_local(at));
  label->shown(r.value, d, spread, r.color);
  return true;
}

void EffectManager::finished(DamageLabel* label) {
  // A request whose target is gone finishes the label again at once: a loop, not a chain of
  // calls, however many such requests wait.
  while (queue_.count() > 0 && !stage_over()) {
    std::optional<Request> next = queue_.dequeue();
    const double weight = 1.0 - static_cast<double>(queue_.count()) / MAX_LABEL;
    if (start_on(label, *next, weight)) return;
  }
  pool_.emplace_back(label);
}

}  // namespace kel

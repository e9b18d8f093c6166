/*
 * Builds and stacks short messages that remove themselves. The container registers itself with the
 * hub when it is ready, and for each request makes a panel, fills it, adds it and lays the stack
 * out again. The panel builds its children from the stored values, bounces, and frees itself when
 * its one-shot timer runs out.
 */
#include "game/ui/tips.h"

#include "engine/core/tween.h"
#include "game/core/constant.h"
#include "game/core/gd.h"

namespace kel {

namespace {
constexpr double kToastWidth = 760.0;
constexpr double kToastHeight = 96.0;
}  // namespace

TipsPanel::TipsPanel() : Panel("TipsPanel") {
  bg_color = eng::Color(0.08f, 0.08f, 0.1f, 0.88f);
  border_color = eng::Color(1.0f, 0.85f, 0.3f, 0.8f);
  set_custom_minimum_size({kToastWidth, kToastHeight});
  // The pivot is the middle, so the bounce scales around the centre and not the top-left corner.
  set_pivot_offset({kToastWidth / 2, kToastHeight / 2});
}

void TipsPanel::setup(std::string text, double duration, std::string icon) {
  text_ = std::move(text);
  duration_ = duration;
  icon_ = std::move(icon);
}

void TipsPanel::_ready() {
  auto* label = make_child<eng::Label>("Label", text_);
  label->font_size = 40;
  label->halign = eng::HAlign::center;
  label->valign = eng::VAlign::center;
  // An icon takes the left 80 pixels, which leaves 680 of the 760 for the text; without one the
  // text gets the whole width.
  label->set_rect({{icon_.empty() ? 0.0 : 80.0, 0}, {kToastWidth - (icon_.empty() ? 0.0 : 80.0), kToastHeight}});
  auto* ic = make_child<eng::TextureRect>("Icon");
  ic->set_rect({{16, 16}, {64, 64}});
  ic->texture_path = icon_;
  ic->set_visible(!icon_.empty());
  // A small bounce as it appears.
  auto tw = create_tween();
  set_scale({0.9, 0.9});
  // The last value must stay 1.0, or the panel would rest at the wrong size.
  for (double s : {1.05, 0.9, 1.03, 0.97, 1.0})
    tw->tween_property<eng::Vec2>(
        this, [this] { return scale(); }, [this](eng::Vec2 v) { set_scale(v); }, {s, s}, 0.05);
  auto* t = make_child<eng::Timer>("Life");
  t->set_one_shot(true);
  t->timeout.connect(this, [this] { queue_free(); });
  t->start(duration_);
}

TipsContainer::TipsContainer() : VBoxContainer("GlobalTipsContainer") {
  separation = 12.0;
  set_rect({{(1080 - kToastWidth) / 2, 220}, {kToastWidth, 1200}});
}

void TipsContainer::_ready() {
  set_z_index(Constant::DISPLAY_INDEX::TIPS);
  if (Gd* hub = gd_if_any()) hub->tips = eng::NodeRef<eng::Node>(this);
}

void TipsContainer::show_tips(const std::string& text, double duration, const std::string& icon) {
  auto panel = std::make_unique<TipsPanel>();
  // The panel's _ready reads these values once, so they have to be set before add_child.
  panel->setup(text, duration, icon);
  add_child(std::move(panel));
  layout();
}

}  // namespace kel

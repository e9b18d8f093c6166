/*
 * Slides and fades a text with two parallel tweens around the home position that _ready records,
 * so the node must be placed before it enters the tree and the fades called after.
 */
#include "game/combat/attr_down_effect.h"

#include "engine/core/tween.h"
#include "engine/render/canvas.h"

namespace kel {

void AttrDownEffect::_ready() {
  if (!type.empty()) label_ = type;
  home_ = position();
}

void AttrDownEffect::fade_in() {
  show();
  // Each fade-in restarts 100 px left of home at zero opacity, wherever the last fade-out ended.
  set_position(home_ - eng::Vec2{kSlide, 0});
  eng::Color c = modulate();
  c.a = 0;
  set_modulate(c);
  auto tw = create_tween();
  tw->set_parallel(true).set_trans(eng::Trans::Quart).set_ease(eng::Ease::In);
  tw->tween_position(this, home_, kDuration);
  tw->tween_modulate_alpha(this, 1.0, kDuration);
}

void AttrDownEffect::fade_out() {
  auto tw = create_tween();
  tw->set_parallel(true).set_trans(eng::Trans::Quart).set_ease(eng::Ease::In);
  tw->tween_position(this, home_ + eng::Vec2{kSlide, 0}, kDuration);
  tw->tween_modulate_alpha(this, 0.0, kDuration);
  // chain() makes the hiding wait for both parallel tweens; the handle covers a node that is gone
  // by then.
  tw->chain().tween_callback([ref = eng::NodeRef<AttrDownEffect>(this)] {
    if (AttrDownEffect* e = ref.get()) e->hide();
  });
}

void AttrDownEffect::_draw(eng::Canvas& canvas) {
  const eng::Color tint = state ? eng::Color{0.3, 1.0, 0.4, 1.0} : eng::Color{1.0, 0.35, 0.3, 1.0};
  canvas.draw_text({0, 0}, label_ + " " + status_text(), 32, tint);
}

}  // namespace kel

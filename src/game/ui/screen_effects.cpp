/*
 * Builds three full-screen overlays that ignore the mouse, so input passes through to what lies
 * below. Two are plain tints that start at alpha 0 and are driven by the animations created in the
 * constructor. The third draws itself, starts hidden, and has no animation: it is switched by
 * showing or hiding it through blind_effect().
 */
#include "game/ui/screen_effects.h"

#include "engine/anim/animation_player.h"

namespace kel {

namespace {

constexpr eng::Vec2 kScreen{1080, 1920};
constexpr double kWindow = 420.0;  // the blind overlay's clear square round the screen centre

class BlindOverlay : public eng::Control {
 public:
  using Control::Control;
  void _draw(eng::Canvas& c) override {
    const eng::Color dark{0, 0, 0, 0.93f};
    const eng::Vec2 s = size();
    // At 1080 x 1920 the window runs from (330, 750) to (750, 1170).
    const eng::Vec2 lo = (s - eng::Vec2{kWindow, kWindow}) / 2;
    const eng::Vec2 hi = lo + eng::Vec2{kWindow, kWindow};
    // The four bands meet without overlapping; the colour is translucent, so an overlap would show
    // as a darker strip. The square itself is still dimmed, only less.
    c.draw_rect({{0, 0}, {s.x, lo.y}}, dark);
    c.draw_rect({{0, hi.y}, {s.x, s.y - hi.y}}, dark);
    c.draw_rect({{0, lo.y}, {lo.x, kWindow}}, dark);
    c.draw_rect({{hi.x, lo.y}, {s.x - hi.x, kWindow}}, dark);
    c.draw_rect({lo, {kWindow, kWindow}}, eng::Color{0, 0, 0, 0.45f});
  }
};

// A tint that costs nothing while it is clear: a full-screen blend is the dearest thing a
// software frame draws.
class Tint : public eng::ColorRect {
 public:
  using ColorRect::ColorRect;
  void _draw(eng::Canvas& c) override {
    if (color.a > 0.0f) ColorRect::_draw(c);
  }
};

eng::ColorRect* overlay(eng::Node* parent, const char* name, eng::Color c) {
  auto* r = parent->make_child<Tint>(name);
  r->set_rect({{0, 0}, kScreen});
  r->color = c;
  r->set_mouse_filter(eng::MouseFilter::ignore);
  return r;
}

// Fades the rect's alpha in a straight line over the whole animation. The last key sits at
// a.length(), so the length must be set before this is called, as create_animation does with its
// second argument.
void alpha_track(eng::Animation& a, eng::ColorRect* rect, float from, float to) {
  a.add_property_track<double>([rect](double v) { rect->color.a = static_cast<float>(v); }, eng::Interpolation::Linear,
                               rect)
      .key(0.0, from)
      .key(a.length(), to);
}

}  // namespace

ScreenEffects::ScreenEffects(std::string name) : eng::Control(std::move(name)) {
  set_mouse_filter(eng::MouseFilter::ignore);
  set_rect({{0, 0}, kScreen});
  poison_ = overlay(this, "PoisonTint", eng::Color{0.25f, 0.85f, 0.2f, 0.0f});
  hurt_ = overlay(this, "HurtFlash", eng::Color{0.9f, 0.05f, 0.05f, 0.0f});
  blind_ = make_child<BlindOverlay>("BlindEffect");
  blind_->set_rect({{0, 0}, kScreen});
  blind_->set_mouse_filter(eng::MouseFilter::ignore);
  blind_->hide();

  player_ = make_child<eng::AnimationPlayer>("EffectAnimationPlayer");
  // This ends at kPoisonAlpha and has no key back to 0, so the tint stays until poison_stop fades
  // it. The hurt flash needs no partner, as it starts at its peak and ends clear.
  alpha_track(player_->create_animation("poison_start", 0.4), poison_, 0.0f, kPoisonAlpha);
  alpha_track(player_->create_animation("poison_stop", 0.4), poison_, kPoisonAlpha, 0.0f);
  alpha_track(player_->create_animation("hurt", 0.3), hurt_, kHurtAlpha, 0.0f);
}

}  // namespace kel

/*
 * Turns the state of a monster's animation players into shapes, reading them afresh at each draw
 * and storing nothing. `pose` first reduces the entrance, death or attack to a scale, an opacity
 * and a flag; `_draw` then paints from back to front: body, status overlay, flashes, outline,
 * sparks. Later shapes cover earlier ones, so the order of the blocks decides what stays visible.
 * The icon and the blast at the end are separate nodes with their own drawing.
 */
#include "game/view/enemy_look.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/render/canvas.h"

namespace kel {

namespace {

// How far into its animation a player is, 0..1 (0 when idle).
double progress(const eng::AnimationPlayer* p) {
  // Idle and just started both give 0, so callers that fade by 1 - progress must check that the
  // player is playing; otherwise an idle effect would show at full strength.
  if (!p || !p->is_playing()) return 0.0;
  const double len = p->current_animation_length();
  return len > 0 ? std::clamp(p->current_animation_position() / len, 0.0, 1.0) : 0.0;
}

bool playing(const eng::AnimationPlayer* p) { return p && p->is_playing(); }

// An attack in progress; "attack_01" is the bombers' warned look, not an attack.
bool is_attack(const std::string& s) { return s.rfind("attack", 0) == 0 && s != "attack_01"; }

// Fraction of a skeletal entry, 0..1.
double entry_fraction(const eng::TrackEntry& e) {
  const double end = e.animation_end();
  // An entry without length counts as finished, so a zero-length "appear" gives full size rather
  // than the 0.05 minimum.
  return end > 0 ? std::clamp(e.animation_time() / end, 0.0, 1.0) : 1.0;
}

}  // namespace

EnemyLook::EnemyLook(EnemyStyle s, std::string name) : eng::Node2D(std::move(name)), style(s) {}

// `out` is written only when the result is true; on false the caller's colour is left as it was.
bool EnemyLook::overlay_color(const std::string& animation, eng::Color& out) {
  if (animation == "color") {
    out = {0.35f, 0.9f, 0.3f, 0.45f};
  } else if (animation == "buff") {
    out = {0.95f, 0.2f, 0.15f, 0.45f};
  } else if (animation == "slow") {
    out = {0.3f, 0.55f, 1.0f, 0.45f};
  } else {
    return false;
  }
  return true;
}

// A playing frame player decides alone and the skeleton is not read. Halfway through "die" a frame
// body has opacity 1 - 0.8 * 0.5 = 0.6, while the outline of a skeletal one has 0.75.
void EnemyLook::pose(double& scale, float& alpha, bool& attacking) const {
  scale = 1.0;
  alpha = 1.0f;
  attacking = false;
  if (const eng::AnimationPlayer* f = frames.get(); f && f->is_playing()) {
    const std::string& a = f->current_animation();
    const double t = progress(f);
    // The floor of 0.05 keeps the figure from shrinking to a zero radius at the start.
    if (a == "appear") scale = std::max(0.05, t);
    if (a == "die") alpha = static_cast<float>(1.0 - 0.8 * t);
    attacking = is_attack(a);
    return;
  }
  const eng::SkeletonSprite* s = skeleton.get();
  if (!s) return;
  // Entrance and death count on track 0 only, but an attack may run on any track, so the loop
  // looks at all of them.
  for (int track = 0; track < s->track_count(); ++track) {
    eng::TrackEntryRef e = s->get_current(track);
    if (!e || e->is_empty_animation()) continue;
    const std::string& a = e->animation_name();
    if (track == 0 && a == "appear") scale = std::max(0.05, entry_fraction(*e));
    if (track == 0 && a == "die") alpha = static_cast<float>(1.0 - 0.5 * entry_fraction(*e));
    if (is_attack(a)) attacking = true;
  }
}

void EnemyLook::draw_outline(eng::Canvas& c, eng::Vec2 o, double r, eng::Color col) const {
  using O = EnemyStyle::Outline;
  const double w = 4.0;
  auto polygon = [&](int n, double turn) {
    // The buffer holds eight corners, so `n` must not exceed 8.
    std::array<eng::Vec2, 8> pts{};
    for (int i = 0; i < n; ++i) pts[i] = o + eng::Vec2::from_angle(turn + eng::kTau * i / n) * r;
    c.draw_polyline(std::span<const eng::Vec2>(pts.data(), n), col, w, true);
  };
  switch (style.outline_shape) {
    case O::ring:
      c.draw_circle_outline(o, r, col, w);
      break;
    case O::double_ring:
      c.draw_circle_outline(o, r, col, w);
      c.draw_circle_outline(o, r + 8, col, 2.0);
      break;
    case O::square:
      c.draw_rect_outline({o - eng::Vec2{r, r}, {2 * r, 2 * r}}, col, w);
      break;
    case O::diamond:
      // A quarter turn puts the corners straight above, below, left and right of the centre.
      polygon(4, eng::kPi / 2);
      break;
    case O::hexagon:
      polygon(6, 0.0);
      break;
    case O::spikes:
      c.draw_circle_outline(o, r, col, w);
      for (int i = 0; i < 8; ++i) {
        const eng::Vec2 d = eng::Vec2::from_angle(eng::kTau * i / 8);
        c.draw_line(o + d * r, o + d * (r + 12), col, 3.0);
      }
      break;
    case O::dashed:
      // The circle is cut into 12 slots of 30 degrees and every second one is drawn, which gives
      // six dashes.
      for (int i = 0; i < 12; i += 2) {
        c.draw_arc(o, r, eng::kTau * i / 12, eng::kTau * (i + 1) / 12, col, w);
      }
      break;
  }
}

void EnemyLook::_draw(eng::Canvas& c) {
  double scale = 1.0;
  float alpha = 1.0f;
  bool attacking = false;
  pose(scale, alpha, attacking);
  const eng::Vec2 o = style.centre;
  double r = style.radius * scale;
  // The swell comes after the entrance scale: a radius of 44 becomes 49.28 at full size.
  if (attacking) r *= 1.12;

  // A frame-animated body: a disc of the kind's colour with a face toward its facing.
  if (frames.valid()) {
    c.draw_circle(o, r * 0.8, style.fill.with_alpha(style.fill.a * alpha));
    c.draw_circle(o + eng::Vec2{-18.0 * facing, -10} * scale, 6 * scale, eng::Color{0.1f, 0.1f, 0.1f, alpha});
  }
  eng::Color ov;
  // The order of the tests matters: the player is checked before it is read, and `ov` is used only
  // once `overlay_color` has filled it.
  if (const eng::AnimationPlayer* p = overlay.get(); p && p->is_playing() && overlay_color(p->current_animation(), ov)) {
    c.draw_circle(o, r * 0.9, ov);
  }
  if (playing(hurt.get())) c.draw_circle(o, r * 0.9, {1, 1, 1, static_cast<float>(0.85 * (1.0 - progress(hurt.get())))});
  if (playing(heal.get())) {
    c.draw_circle(o, r * 0.9, {0.4f, 1.0f, 0.45f, static_cast<float>(0.6 * (1.0 - progress(heal.get())))});
  }
  eng::Color edge = style.outline;
  edge.a *= alpha;
  draw_outline(c, o, r, attacking ? eng::Color{1.0f, 0.85f, 0.2f, alpha} : edge);

  // The hit sparks.
  if (playing(poison_effect.get())) {
    const double t = progress(poison_effect.get());
    // The ring spreads from half the radius to one and a half times it while it fades out.
    c.draw_circle_outline(o, r * (0.5 + t), {0.4f, 0.95f, 0.3f, static_cast<float>(1.0 - t)}, 3.0);
  }
  if (playing(ranged_effect.get())) {
    const double t = progress(ranged_effect.get());
    const eng::Vec2 d = eng::Vec2::from_angle(hit_rotation);
    c.draw_line(o - d * (r * 0.2), o + d * (r * (0.6 + t)), {1.0f, 0.9f, 0.3f, static_cast<float>(1.0 - t)}, 5.0);
  }
  if (playing(melee_effect.get())) {
    const double t = progress(melee_effect.get());
    // With y pointing down, -135 to -45 degrees is the quarter arc over the top of the figure.
    c.draw_arc(o, r * 1.1, -eng::kPi * 0.75, -eng::kPi * 0.25, {1, 1, 1, static_cast<float>(1.0 - t)}, 6.0);
  }
}

BuffIcon::BuffIcon(std::string name, eng::Color col, std::string g)
    : eng::Node2D(std::move(name)), color(col), glyph(std::move(g)) {}

void BuffIcon::_draw(eng::Canvas& c) {
  c.draw_circle({0, 0}, 14, color);
  c.draw_circle_outline({0, 0}, 14, eng::colors::black, 2.0);
  c.draw_text({0, 0}, glyph, 18, eng::colors::black, eng::HAlign::center, eng::VAlign::center);
}

BlastLook::BlastLook(double r, std::string name) : eng::Node2D(std::move(name)), radius(r) {}

void BlastLook::_draw(eng::Canvas& c) {
  const eng::AnimationPlayer* p = player.get();
  if (!p || !p->is_playing() || p->current_animation() != "bomb") return;
  const double t = progress(p);
  const auto fade = static_cast<float>(1.0 - t);
  // The disc grows from 30% of the radius to all of it, while the rim marks the full reach from
  // the first frame.
  c.draw_circle({0, 0}, radius * (0.3 + 0.7 * t), {1.0f, 0.6f, 0.15f, 0.55f * fade});
  c.draw_circle_outline({0, 0}, radius, {1.0f, 0.3f, 0.1f, fade}, 4.0);
}

}  // namespace kel

/*
 * Draws a boss's state over its figure each time the node is painted, reading the phase flags, the
 * label and the telegraph straight from the boss and keeping no copy. Tasks only have to set those
 * fields, and clear them again, for the picture to change.
 */
#include "game/bosses/boss_look.h"

#include "engine/render/canvas.h"
#include "game/bosses/boss.h"
#include "game/enemies/behaviors/moving_logic.h"

namespace kel {

namespace {

const eng::Color kCalm{0.95f, 0.85f, 0.3f, 0.9f};
const eng::Color kRaged{0.95f, 0.15f, 0.1f, 0.95f};
const eng::Color kStun{1.0f, 1.0f, 0.4f, 0.95f};
const eng::Color kShield{0.3f, 0.7f, 1.0f, 0.6f};
const eng::Color kWarn{1.0f, 0.3f, 0.2f, 0.75f};

}  // namespace

BossLook::BossLook(Boss* b) : eng::Node2D("BossLook"), boss(b) { set_z_index(1); }

void BossLook::_draw(eng::Canvas& c) {
  Boss* b = boss.get();
  if (!b || b->is_destroyed || !b->visible()) return;
  const eng::Vec2 centre{0, -45};
  const eng::Vec2 origin = b->global_position();
  c.draw_circle_outline(centre, radius, b->raged ? kRaged : kCalm, b->raged ? 8.0 : 5.0);
  if (b->shielded) c.draw_circle(centre, radius + 24, kShield);
  if (b->_stun_state) {
    for (int i = 0; i < 5; ++i) {
      // Five dots, 72 degrees apart, 20 outside the ring: with a radius of 104 they sit 124 from
      // the centre.
      const eng::Vec2 p = centre + eng::Vec2{0, -radius - 20}.rotated(eng::kTau * i / 5.0);
      c.draw_circle(p, 9, kStun);
    }
  }
  if (!b->attack_label.empty()) {
    c.draw_text(centre + eng::Vec2{0, radius + 40}, b->attack_label, 26, kWarn, eng::HAlign::center);
  }
  const Telegraph& t = b->telegraph;
  switch (t.shape) {
    case Telegraph::Shape::none:
      break;
    case Telegraph::Shape::line:
      // A telegraph without a direction of its own follows the boss's locked aim.
      c.draw_line(centre, centre + (t.dir.is_zero_approx() ? b->lock_target_dir : t.dir) * 900.0, kWarn, 10.0);
      break;
    case Telegraph::Shape::ring:
      c.draw_circle_outline(centre, t.radius, kWarn, 6.0);
      break;
    case Telegraph::Shape::marks:
      for (const eng::Vec2& p : t.points) {
        // Telegraph points are world positions, while drawing is relative to the boss. With the
        // boss at {1000, 1000}, a mark at {480, 1380} is drawn at {-520, 380}.
        const eng::Vec2 l = p - origin;
        c.draw_circle_outline(l, 60, kWarn, 6.0);
        c.draw_line(l + eng::Vec2{-30, -30}, l + eng::Vec2{30, 30}, kWarn, 5.0);
        c.draw_line(l + eng::Vec2{-30, 30}, l + eng::Vec2{30, -30}, kWarn, 5.0);
      }
      break;
    case Telegraph::Shape::fan:
      for (const eng::Vec2& p : t.points) c.draw_line(centre, centre + (p - origin), kWarn, 4.0);
      break;
  }
}

}  // namespace kel

/*
 * Runs a turret whose shot clock is independent of its operator. Each frame `_process` advances
 * that clock, then looks for an operator or notices that the one it held is lost, and last turns
 * the node if `on_` is set. `on_arrived` starts the turning, and losing the man or `release` ends
 * it. The muzzle markers are children of the node, so turning it is what changes the direction of
 * the next volley.
 */
#include "game/enemies/hazards/laser_emitter.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/render/canvas.h"
#include "game/combat/combat_context.h"
#include "game/enemies/hazards/hazard_operator.h"
#include "game/projectiles/enemy/map_laser_bullet.h"
#include "game/projectiles/strike_node.h"

namespace kel {

namespace {
const eng::Color kBody = eng::Color::hex(0x5a6470);
const eng::Color kMuzzleColor = eng::Color::hex(0xff3050);
const eng::Color kManned = eng::Color::hex(0x40d0ff);
}  // namespace

LaserEmitter::LaserEmitter() : MapHazard("LaserEmitter", Attr::ranged_damage) {
  const eng::Vec2 at[4] = {{kMuzzle, 0}, {0, kMuzzle}, {-kMuzzle, 0}, {0, -kMuzzle}};
  for (int i = 0; i < 4; ++i) {
    markers_[static_cast<size_t>(i)] = make_child<eng::Node2D>(eng::cat("Marker_", i + 1));
    markers_[static_cast<size_t>(i)]->set_position(at[i]);
  }
}

LaserEmitter::~LaserEmitter() = default;

// Read from the markers' global positions, so rotation is included: after a quarter turn the first
// muzzle, at (70, 0) at rest, lies about (0, 70) from the centre.
std::array<eng::Vec2, 4> LaserEmitter::muzzles() const {
  std::array<eng::Vec2, 4> out{};
  for (size_t i = 0; i < 4; ++i) out[i] = markers_[i]->global_position();
  return out;
}

void LaserEmitter::_process(double delta) {
  if (is_destroyed) return;
  shot_ += eng::to_nanos(delta);
  if (shot_ > eng::to_nanos(SHOOT_CD)) fire();
  if (!target_.held()) {
    target_.call_over(*this, kManGroup, global_position(), [this] { on_arrived(); });
  } else if (target_.lost()) {
    if (!reported_lost_) {
      reported_lost_ = true;
      eng::log_info("laser emitter: its man is gone mid-operation; it stops turning and looks for another");
    }
    // Nobody is left to notify, so the claim is dropped, not released; `held()` turns false and
    // the next frame searches again.
    target_.forget();
    on_ = false;
    return;
  }
  // Per frame, not per second.
  if (on_) set_rotation(rotation() + kRotateSpeed);
}

void LaserEmitter::fire() {
  // Restarting from zero drops any overshoot, so one very long frame gives one volley, not
  // several.
  shot_ = 0;
  ++volleys_;
  eng::Node* layer = combat::effect_layer();
  if (!layer) layer = parent();
  const eng::Vec2 centre = global_position();
  for (const eng::Vec2 m : muzzles()) {
    auto bolt = MapLaserBullet::build();
    bolt->setup((m - centre).normalized(), entity_id, eng::kNoEntity, "ranged_damage", m, kDistance);
    place_or_end(layer, std::move(bolt));
  }
}

void LaserEmitter::on_arrived() {
  HazardOperator* op = target_.get();
  if (is_destroyed || !op) return;
  op->start_control();
  on_ = true;
}

void LaserEmitter::release() {
  // This has to precede `target_.release()`, which clears the operator pointer.
  if (HazardOperator* op = target_.get()) op->stop_control();
  target_.release();
  on_ = false;
}

void LaserEmitter::end_parts() { release(); }

void LaserEmitter::_draw(eng::Canvas& c) {
  c.draw_circle({}, 48, kBody);
  if (on_) c.draw_circle_outline({}, 56, kManned, 4.0);
  for (size_t i = 0; i < 4; ++i) {
    const eng::Vec2 m = markers_[i]->position();
    c.draw_line({}, m, kBody, 16.0);
    c.draw_circle(m, 12, kMuzzleColor);
  }
  // The charge shows as a growing core toward the next volley.
  const double charge = eng::to_seconds(shot_) / SHOOT_CD;
  // Halfway, at 2.5 s, the radius is 10 + 20 * 0.5 = 20; the `min` caps it at 30.
  c.draw_circle({}, 10 + 20 * std::min(1.0, charge), kMuzzleColor);
}

}  // namespace kel

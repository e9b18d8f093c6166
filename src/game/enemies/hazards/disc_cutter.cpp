/*
 * Flies a saw blade through a small state machine: free flight, seeking a man, flying to him, held
 * by him. _process spins and re-arms the blade every frame, but calls move_by_state only once the
 * standing pause has run out; setting pause_ to 0 starts a new pause. The blade is a child node
 * that deals the damage, while the cutter decides where both go.
 */
#include "game/enemies/hazards/disc_cutter.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/render/canvas.h"
#include "engine/physics/collision_object_2d.h"
#include "game/combat/hitbox.h"
#include "game/enemies/hazards/hazard_operator.h"

namespace kel {

namespace {
const eng::Color kSteel = eng::Color::hex(0xb8c4cc);
const eng::Color kEdge = eng::Color::hex(0xe04040);
const eng::Color kHeld = eng::Color::hex(0xf0c040);
constexpr int kTeeth = 8;
constexpr double kSpinPerSecond = 12.0;  // rad
}  // namespace

CutterBlade::CutterBlade() : StrikeNode("melee_base") {
  add_hitbox(eng::CircleShape2D{DiscCutter::kBladeRadius});
  hitbox_->set_side(HitSide::enemy);
}

void CutterBlade::setup(eng::EntityId owner) {
  make_entity(std::make_unique<C_Bullet>(0.0, eng::Vec2{}, owner, eng::kNoEntity, 0.0, "melee_damage", 0));
}

void CutterBlade::_ready() {
  setup_hitbox_from_record(DamageEventType::WEAPON_DAMAGE);
  if (hitbox_) hitbox_->desc.damage_const_rate = 1.0;
}

void CutterBlade::tick(double delta) {
  const eng::Nanos period = eng::to_nanos(DiscCutter::EFFECT_CD);
  rearm_ns_ += eng::to_nanos(delta);
  if (rearm_ns_ > period) {
    // Subtracting keeps the remainder: a re-arm at 0.31 s carries 0.01 s into the next period. A
    // tick re-arms at most once, however long it was.
    rearm_ns_ -= period;
    rearm_hitbox();
    ++rearms_;
  }
}

DiscCutter::DiscCutter() : MapHazard("DiscCutter", Attr::melee_damage) {}

DiscCutter::~DiscCutter() = default;

int DiscCutter::rearms() const { return blade_ ? blade_->rearms() : 0; }

void DiscCutter::setup(double damage_value, eng::Vec2 pos) {
  MapHazard::setup(damage_value, pos);
  // The first run heads for the centre of the bounds, so a cutter placed outside them does not
  // turn at once.
  direction_ = (hazard_bullet_bounds().center() - pos).normalized();
}

void DiscCutter::_ready() {
  // A second call must not add another blade.
  if (blade_ || is_destroyed) return;
  auto blade = std::make_unique<CutterBlade>();
  blade->setup(entity_id);
  blade_ = place_or_end(this, std::move(blade));
}

void DiscCutter::end_parts() {
  if (blade_) blade_->_destroy();
  blade_ = nullptr;
  man_.forget();
}

void DiscCutter::_process(double delta) {
  if (is_destroyed) return;
  spin_ = std::fmod(spin_ + delta * kSpinPerSecond, 2.0 * M_PI);
  // Ticked before the pause check, so a standing cutter goes on hitting what overlaps it.
  if (blade_) blade_->tick(delta);
  if (standing()) {
    pause_ += eng::to_nanos(delta);
    return;
  }
  move_by_state(delta);
}

void DiscCutter::move_by_state(double delta) {
  const HazardBounds bounds = hazard_bullet_bounds();
  const eng::Vec2 pos = global_position();
  if (state_ == ManState::free_flight && bounds.outside(pos)) {
    const eng::Vec2 to_centre = (bounds.center() - pos).normalized();
    // For unit vectors 0.5 is an angle of about 29 degrees. A cutter already flying back to the
    // centre stays below it, so it does not bounce again each frame while still outside.
    if ((to_centre - direction_).length() > kTurnThreshold) {
      direction_ = to_centre;
      // The step at the end of this call is still made in the new direction; the pause holds from
      // the next frame.
      pause_ = 0;
      state_ = ManState::seeking;
    }
  } else {
    switch (state_) {
      case ManState::free_flight:
        break;
      case ManState::seeking: {
        const FoundOperator found = find_operator(*this, kManGroup, false);
        if (found.node) {
          man_.take(found, false);
          state_ = ManState::flying_to_man;
        } else {
          state_ = ManState::free_flight;
        }
        break;
      }
      case ManState::flying_to_man: {
        HazardOperator* man = man_.get();
        if (!man) {
          // No pause here: it keeps its last direction and flies on with the next frame.
          lose_man();
          return;
        }
        const eng::Vec2 aim = man->operator_aim_position();
        if ((aim - pos).length() <= PICK_UP_DIS) {
          // State and connection come before catch_cutter, because on_thrown ignores a throw
          // unless the cutter is already held.
          state_ = ManState::held;
          man->throwed_cutter.connect(this, [this] { on_thrown(); }, eng::CONNECT_ONE_SHOT);
          man->catch_cutter();
          return;
        }
        direction_ = (aim - pos).normalized();
        break;
      }
      case ManState::held:
        if (!man_.get()) {
          // Freed before his throw: nobody will throw it, so it leaves on its own.
          lose_man();
          direction_ = (bounds.center() - pos).normalized();
          pause_ = 0;
        }
        // Returning skips the translate below, which keeps a held cutter in place.
        return;
    }
  }
  translate(direction_ * (delta * kSpeed));
}

void DiscCutter::lose_man() {
  // Logged once for each cutter, however many men it loses.
  if (!reported_lost_man_) {
    reported_lost_man_ = true;
    eng::log_info("disc cutter: its man is gone mid-operation; it flies on alone");
  }
  man_.forget();
  state_ = ManState::free_flight;
}

void DiscCutter::on_thrown() {
  if (is_destroyed || state_ != ManState::held) return;
  state_ = ManState::free_flight;
  man_.forget();
  const eng::Vec2 pos = global_position();
  const eng::Vec2 to = hero_aim_point(pos + direction_) - pos;
  // With the aim point exactly at the cutter there is no direction to take, so the old one stays.
  // The pause ran out before the catch, so it flies at once.
  if (to.length() > 0) direction_ = to.normalized();
}

void DiscCutter::_draw(eng::Canvas& c) {
  const double r = kBladeRadius;
  // A ring while it stands: the telegraph of its next run.
  if (standing()) c.draw_circle_outline({}, r + 14, kEdge, 3.0);
  c.draw_circle({}, r, state_ == ManState::held ? kHeld : kSteel);
  for (int i = 0; i < kTeeth; ++i) {
    const double a = spin_ + i * 2.0 * M_PI / kTeeth;
    const eng::Vec2 tip{std::cos(a) * (r + 10), std::sin(a) * (r + 10)};
    // Each tooth's base sits 0.3 rad ahead of its tip, which slants the line from radius 60 out to
    // 70.
    const eng::Vec2 base{std::cos(a + 0.3) * r, std::sin(a + 0.3) * r};
    c.draw_line(base, tip, kEdge, 4.0);
  }
  c.draw_circle({}, r * 0.25, kEdge);
}

}  // namespace kel

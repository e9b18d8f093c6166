/*
 * Moves a drone through waiting, crossing, fetching a rider and chasing the hero, with one handler
 * run per frame for the current state. The claim in target_ links the states: free_flight takes
 * it, fetch and carry follow it, and check_target clears it when the rider is lost. Both followers
 * call check_target first and return when it reports true, because the state has then changed and
 * there is no rider to read. A held rider sits under the drone in the node tree, so ending while
 * carrying needs a hand-over that the other states do not.
 */
#include "game/enemies/hazards/uav.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/collision_object_2d.h"
#include "engine/render/canvas.h"
#include "game/combat/challenge_service.h"
#include "game/combat/combat_context.h"
#include "game/combat/hitbox.h"
#include "game/enemies/hazards/hazard_operator.h"

namespace kel {

namespace {
const eng::Color kBody = eng::Color::hex(0x3c4450);
const eng::Color kRotor = eng::Color(0.8f, 0.85f, 0.9f, 0.6f);
const eng::Color kLight = eng::Color::hex(0xff4040);
const eng::Color kCarrying = eng::Color::hex(0xffc040);
constexpr double kRotorSpinPerSecond = 30.0;  // rad

// Without a challenge the fallback comes back; free_flight passes its own position, so the
// comparison there is false and the drone flies right.
eng::Vec2 room_center(eng::Vec2 fallback) {
  if (ChallengeService* c = combat::challenge()) return c->get_center();
  return fallback;
}

// `from` moved toward `to` by at most `step`.
eng::Vec2 toward(eng::Vec2 from, eng::Vec2 to, double step) { return from + (to - from).limit_length(step); }

}  // namespace

Uav::Uav() : MapHazard("Uav", Attr::melee_damage) {
  auto box = std::make_unique<Hitbox>("Hitbox", HitSide::enemy);
  box->make_child<eng::CollisionShape2D>("Shape", eng::CircleShape2D{kBodyRadius});
  hitbox_ = add_child(std::move(box));
}

Uav::~Uav() = default;

void Uav::_ready() {
  hitbox_->setup({.fighter_entity_id = entity_id,
                  .damage_type = "melee_damage",
                  .damage_event_type = DamageEventType::EXTEND_DAMAGE});
}

void Uav::_process(double delta) {
  if (is_destroyed) return;
  spin_ = std::fmod(spin_ + delta * kRotorSpinPerSecond, 2.0 * M_PI);
  // Never zeroed, so the wait holds once: a drone that loses its rider after 20 s finds 20 > 1 and
  // sets off on its next free frame.
  counter_ += eng::to_nanos(delta);
  switch (state_) {
    case State::free:
      free_flight(delta);
      break;
    case State::fetching:
      fetch(delta);
      break;
    case State::carrying:
      carry(delta);
      break;
  }
}

void Uav::free_flight(double delta) {
  if (!crossing_) {
    if (counter_ <= eng::to_nanos(wait_time)) return;
    crossing_ = true;
    const bool left = global_position().x > room_center(global_position()).x;
    direction_ = left ? eng::Vec2{-1, 0} : eng::Vec2{1, 0};
    // The tilt is added to the present rotation; check_target sets the rotation back to 0, so a
    // second crossing does not pile a second tilt on the first.
    set_rotation(rotation() + (left ? -kTilt : kTilt));
    return;
  }
  if (!no_change_) {
    const FoundOperator found = find_operator(*this, kManGroup, true);
    if (found.node) {
      target_.take(found, true);
      // A drone that loses its man gets the full 3600 px again, about 3.6 s at 1000 px/s, rather
      // than what was left of the first crossing.
      crossed_ = 0;
      state_ = State::fetching;
      return;
    }
  }
  const double step = Speed * delta;
  translate(direction_ * step);
  crossed_ += step;
  if (crossed_ > Normal_Distance) _destroy();
}

bool Uav::check_target(bool no_change) {
  if (!target_.lost()) return false;
  if (!reported_lost_) {
    reported_lost_ = true;
    eng::log_info("drone: its rider is gone; it crosses and leaves");
  }
  target_.forget();
  state_ = State::free;
  crossing_ = false;
  set_rotation(0);
  // Set when the loss came while carrying. A man lost during fetching leaves it false, so the
  // drone may claim another on its next crossing.
  if (no_change) no_change_ = true;
  return true;
}

void Uav::fetch(double delta) {
  if (check_target(false)) return;
  HazardOperator* op = target_.get();
  const eng::Vec2 aim = op->operator_aim_position();
  if ((aim - global_position()).length() <= PICK_UP_DIS) {
    set_rotation(0);
    state_ = State::carrying;
    op->hold(*this, kHoldOffset, damage);
    return;
  }
  // The step is limited to the remaining distance, so the drone lands on the aim point instead of
  // swinging past it. At 60 frames a second a step is about 16.7 px, within the 20 px pick-up
  // distance.
  set_global_position(toward(global_position(), aim, Speed * delta));
}

void Uav::carry(double delta) {
  if (check_target(true)) return;
  // The ramp counts frames, not seconds: (600 - 400) / 0.5 = 400 frames, about 6.7 s at 60 a
  // second.
  if (combine_speed_ < kMaxCombineSpeed) combine_speed_ += kCombineRamp;
  const eng::Vec2 goal = hero_aim_point(global_position()) + kChaseOffset;
  set_global_position(toward(global_position(), goal, combine_speed_ * delta));
}

void Uav::drop_rider() {
  HazardOperator* op = target_.get();
  // Fetched before the claim is released, since the node is still needed for the move below.
  eng::Node* rider = target_.node();
  if (!op) {
    target_.forget();
    return;
  }
  op->unhold();
  target_.release();
  auto* body = dynamic_cast<eng::Node2D*>(rider);
  eng::Node* field = parent();
  // Nothing to move if the rider is no longer under the drone; otherwise he would be freed along
  // with it.
  if (!body || !field || !is_ancestor_of(body)) return;
  // After this frame's walk, before the drone is freed.
  eng::NodeRef<eng::Node2D> held(body);
  eng::NodeRef<eng::Node> to(field);
  // The lambda holds node references rather than pointers, as rider or field may be gone by the
  // time it runs.
  call_deferred([held, to] {
    eng::Node2D* b = held.get();
    eng::Node* dest = to.get();
    if (!b || !dest || !b->parent()) return;
    // Read before the removal and restored after it, because his local position is relative to the
    // drone. With an unrotated drone at (500, 300) he hangs at (500, 460); under a field at the
    // origin his local (0, 160) would put him far away.
    const eng::Vec2 at = b->global_position();
    std::unique_ptr<eng::Node> moved = b->parent()->remove_child(b);
    dest->add_child(std::move(moved));
    b->set_global_position(at);
  });
}

void Uav::end_parts() {
  // While fetching he is claimed but still walks in the field, so releasing the claim is enough.
  if (state_ == State::carrying) {
    drop_rider();
  } else {
    target_.release();
  }
}

void Uav::_draw(eng::Canvas& c) {
  const bool carrying = state_ == State::carrying;
  if (carrying) c.draw_line({}, kHoldOffset, kCarrying, 4.0);
  c.draw_rect({{-44, -18}, {88, 36}}, kBody);
  const eng::Vec2 arms[] = {{-56, -26}, {56, -26}};
  for (const eng::Vec2 a : arms) {
    c.draw_line({}, a, kBody, 6.0);
    // A rotor as a turning bar over its disc.
    c.draw_circle(a, 26, kRotor);
    const eng::Vec2 blade = eng::Vec2::from_angle(spin_) * 26.0;
    c.draw_line(a - blade, a + blade, kBody, 4.0);
  }
  c.draw_circle({0, 10}, 8, carrying ? kCarrying : kLight);
}

}  // namespace kel

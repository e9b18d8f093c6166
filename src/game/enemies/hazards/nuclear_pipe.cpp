/*
 * Drives a pipe through four states: leaking, plugged, walking and hammering. `leak` makes the
 * water and then grows it; a cover found near the mouth goes to `plug_with`, after which
 * `_process` calls an operator until one is free. His arrival starts the hammering, and
 * `continue_water` reopens the pipe when the time is up. The leak and the hammering share
 * `counter_`, so whatever starts either one must zero it. A list common to all pipes keeps two of
 * them off the same edge slot.
 */
#include "game/enemies/hazards/nuclear_pipe.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/rng.h"
#include "engine/core/scene_tree.h"
#include "engine/render/canvas.h"
#include "game/combat/combat_context.h"
#include "game/enemies/hazards/hazard_operator.h"
#include "game/enemies/hazards/nuclear_water.h"
#include "game/enemies/hazards/pipe_cover.h"

namespace kel {

namespace {

const eng::Color kPipe = eng::Color::hex(0x4a7a3a);
const eng::Color kPlugged = eng::Color::hex(0xd0d4d8);

// The pipes set up and not yet gone, whose slots are taken.
std::vector<const NuclearPipe*>& reserved() {
  static std::vector<const NuclearPipe*> list;
  return list;
}

}  // namespace

NuclearPipe::NuclearPipe() : MapHazard("NuclearPipe", Attr::melee_damage) {
  add_to_group(kGroup);
  fire_pos_ = make_child<eng::Node2D>("FirePos");
  fire_pos_->set_position({0, -kMouth});
  hit_pos_ = make_child<eng::Node2D>("HitPos");
  hit_pos_->set_position({80, -40});
}

// Covers a pipe deleted without passing through `end_parts`; erasing a pointer that is already
// gone from the list does nothing.
NuclearPipe::~NuclearPipe() { std::erase(reserved(), this); }

void NuclearPipe::setup(double damage_value, eng::Vec2) {
  damage = damage_value;
  std::vector<int> free_slots = {0, 1, 2, 3};
  // With slots 0 and 2 reserved, {1, 3} remains and the draw is an index from 0 to 1. When nothing
  // remains, `pos_type_` keeps its -1, which is what `_ready` tests to end the pipe.
  for (const NuclearPipe* p : reserved()) std::erase(free_slots, p->pos_type_);
  if (free_slots.empty()) {
    static bool reported = false;
    if (!reported) {
      reported = true;
      eng::log_info("nuclear pipe: every edge slot is taken; the pipe is not placed");
    }
    return;
  }
  eng::Rng& rng = eng::global_rng();
  pos_type_ = free_slots[static_cast<size_t>(rng.randi_range(0, static_cast<std::int64_t>(free_slots.size()) - 1))];
  reserved().push_back(this);
  const HazardBounds b = hazard_bullet_bounds();
  const eng::Vec2 mid = b.center();
  eng::Vec2 pos;
  // With bounds from (100, 220) to (1100, 1020) the middle is (600, 620), so slot 1 lies at y =
  // 1020 with x between 100 and 600. The edge coordinate is copied unchanged because
  // `edge_rotation` compares it exactly.
  switch (pos_type_) {
    case 0: pos = {b.min.x, rng.randf_range(b.min.y, mid.y)}; break;
    case 1: pos = {rng.randf_range(b.min.x, mid.x), b.max.y}; break;
    case 2: pos = {rng.randf_range(mid.x, b.max.x), b.max.y}; break;
    default: pos = {b.max.x, rng.randf_range(b.min.y, mid.y)}; break;
  }
  set_global_position(pos);
  set_rotation(b.edge_rotation(pos));
}

void NuclearPipe::_ready() {
  if (pos_type_ < 0) _destroy();
}

NuclearWater* NuclearPipe::water() const { return static_cast<NuclearWater*>(water_.get()); }
PipeCover* NuclearPipe::cover() const { return static_cast<PipeCover*>(cover_.get()); }
eng::Vec2 NuclearPipe::fire_pos() const { return fire_pos_->global_position(); }
eng::Vec2 NuclearPipe::hit_pos() const { return hit_pos_->global_position(); }

void NuclearPipe::_process(double delta) {
  if (is_destroyed) return;
  switch (state_) {
    case State::leaking:
      counter_ += eng::to_nanos(delta);
      if (counter_ > eng::to_nanos(expand_cd)) leak();
      break;
    case State::plugged: {
      // Tried again every frame until an operator is free; the state moves on only once one has
      // been claimed.
      if (target_.call_over(*this, kManGroup, hit_pos(), [this] { on_arrived(); })) state_ = State::walking;
      break;
    }
    case State::walking:
      if (target_.lost()) lose_operator();
      break;
    case State::hammering:
      // Checked before the clock advances, so an operator lost on the last frame of hammering does
      // not knock the cover off.
      if (target_.lost()) {
        lose_operator();
        break;
      }
      counter_ += eng::to_nanos(delta);
      if (counter_ > eng::to_nanos(atk_time)) continue_water();
      break;
  }
  // The scan also runs while a man walks or hammers, so a second cover can replace the first. A
  // cover knocked off earlier in this same frame lies right at the mouth, but `hit` has turned its
  // area off, so it does not plug the pipe again.
  if (state_ == State::plugged || !tree()) return;
  const eng::Vec2 mouth = fire_pos();
  for (eng::Node* n : tree()->nodes_in_group_view(PipeCover::kGroup)) {
    auto* c = dynamic_cast<PipeCover*>(n);
    if (!c || c->is_destroyed || !c->area_on() || c == cover()) continue;
    if ((c->global_position() - mouth).length() <= kPlugRadius) {
      plug_with(*c);
      break;
    }
  }
}

void NuclearPipe::leak() {
  counter_ = 0;
  // The handle yields null once the pool is gone, and the next leak then starts a new pool at the
  // mouth.
  if (NuclearWater* w = water()) {
    w->expand();
    return;
  }
  auto w = NuclearWater::build();
  // Unit vector from the pipe through its mouth, rotation included, so the pool drifts into the
  // arena. It is set before the pool can take its first growth step.
  w->dir = (fire_pos() - global_position()).normalized();
  w->setup(damage, fire_pos());
  eng::Node* layer = combat::under_effect_layer();
  if (!layer) layer = parent();
  if (!layer) return;
  water_ = eng::NodeRef<eng::Node>(layer->add_child(std::move(w)));
}

void NuclearPipe::plug_with(PipeCover& c) {
  if (state_ == State::plugged) return;
  // Another cover while a man is on the way or hammering: he is given back, and the cover
  // he would have knocked off flies off now.
  release_operator();
  if (PipeCover* old = cover()) old->hit(fire_pos());
  cover_ = eng::NodeRef<eng::Node>(&c);
  stop_water();
  // Comes last and frees the carrying hero's hands; the cover then stays hidden until `hit` throws
  // it out.
  c.to_hide();
}

void NuclearPipe::stop_water() {
  state_ = State::plugged;
  counter_ = 0;
}

void NuclearPipe::continue_water() {
  state_ = State::leaking;
  if (PipeCover* c = cover()) c->hit(fire_pos());
  cover_ = {};
  counter_ = 0;
  release_operator();
}

void NuclearPipe::break_cover() {
  state_ = State::leaking;
  if (PipeCover* c = cover()) c->destroy_cover();
  cover_ = {};
  counter_ = 0;
  release_operator();
}

void NuclearPipe::on_arrived() {
  HazardOperator* op = target_.get();
  // The arrival may come when the pipe has already been reopened or plugged anew; only a pipe
  // still waiting for its man starts the hammering.
  if (is_destroyed || state_ != State::walking || !op) return;
  op->start_attack();
  state_ = State::hammering;
  counter_ = 0;
}

void NuclearPipe::release_operator() {
  // Sent even to a man who is still walking. It must come before the release, which forgets the
  // operator.
  if (HazardOperator* op = target_.get()) op->stop_attack();
  target_.release();
}

void NuclearPipe::lose_operator() {
  if (!reported_lost_) {
    reported_lost_ = true;
    eng::log_info("nuclear pipe: its man is gone mid-operation; it calls another");
  }
  target_.forget();
  // Back to plugged with the cover still in place, so the next frame calls another man;
  // `on_arrived` zeroes the clock, and he hammers the full time.
  state_ = State::plugged;
}

void NuclearPipe::end_parts() {
  release_operator();
  // Gives the slot back now instead of at the deferred deletion, so a pipe set up in between can
  // draw it.
  std::erase(reserved(), this);
  if (auto* w = water()) w->_destroy();
}

void NuclearPipe::_draw(eng::Canvas& c) {
  c.draw_rect({{-30, -kMouth}, {60, kMouth + 20}}, kPipe);
  c.draw_circle({0, -kMouth}, 26, state_ == State::leaking ? eng::Color::hex(0x80ff50) : kPlugged);
  if (state_ == State::hammering) c.draw_circle_outline({0, -kMouth}, 36, eng::Color::hex(0xff8040), 4.0);
}

}  // namespace kel

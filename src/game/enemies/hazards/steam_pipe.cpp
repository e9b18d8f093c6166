/*
 * Switches a pipe between a timed steam cycle and a timed cream cycle, depending on whether a man
 * is working it. Each frame _process adds the elapsed time to counter_, which both cycles share,
 * so a phase that runs out zeroes it for the next one. While steam is idle the pipe tries to claim
 * a man; his arrival comes back through on_arrived, which hands the frames over to cream_cycle.
 * check_target watches the claim from then on and falls back to steam when he is lost. Ending the
 * pipe frees the man and switches the plume off.
 */
#include "game/enemies/hazards/steam_pipe.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/particles_2d.h"
#include "engine/core/log.h"
#include "engine/core/rng.h"
#include "engine/physics/collision_object_2d.h"
#include "engine/render/canvas.h"
#include "game/combat/buff/c_buff.h"
#include "game/combat/combat_context.h"
#include "game/combat/hitbox.h"
#include "game/enemies/hazards/hazard_operator.h"
#include "game/projectiles/enemy/map_cream_bullet.h"
#include "game/projectiles/strike_node.h"

namespace kel {

namespace {

const eng::Color kPipe = eng::Color::hex(0x8a8f96);
const eng::Color kRim = eng::Color::hex(0x50555c);
const eng::Color kSteamWarn(1.0f, 1.0f, 1.0f, 0.25f);
const eng::Color kSteamHot(1.0f, 0.55f, 0.45f, 0.45f);
const eng::Color kCream = eng::Color::hex(0xfff4dc);
const eng::Color kManned = eng::Color::hex(0xf0a0c0);

// The plume's speeds: a wisp while it only shows, a jet while it hurts.
constexpr double kIdleVelocity = 10.0;
// Over the particles' 3 s lifetime these speeds carry a puff 300 to 450 px, which brackets the 420
// px hitbox.
constexpr double kJetMin = 100.0;
constexpr double kJetMax = 150.0;

}  // namespace

SteamPipe::SteamPipe() : MapHazard("SteamPipe", Attr::melee_damage) {
  fire_pos_ = make_child<eng::Node2D>("FirePos");
  // Local up is the pipe's forward direction: the mouth, the particles and the hitbox all lie on
  // negative y, and the node's rotation turns them together.
  fire_pos_->set_position({0, -kMouth});

  auto p = std::make_unique<eng::Particles2D>("FluidParticles");
  p->set_position({0, -kMouth});
  p->set_direction({0, -1});
  p->set_spread(18);
  p->set_amount(28);
  // Long-lived slow puffs: at the jet's speed they reach about the hitbox's length.
  p->set_lifetime(3.0);
  p->set_radius(16);
  p->set_color_ramp({eng::Color{1, 1, 1, 0.8f}, eng::Color{0.9f, 0.9f, 0.95f, 0.0f}});
  p->set_initial_velocity(kIdleVelocity, kIdleVelocity);
  p->set_emitting(false);
  p->set_visible(false);
  particles_ = add_child(std::move(p));
  particles_->set_owner(this);
  particles_->set_unique_name_in_owner(true);

  auto box = std::make_unique<Hitbox>("ParticlesHitbox", HitSide::enemy);
  auto* shape = box->make_child<eng::CollisionShape2D>("Shape", eng::RectangleShape2D{{kSteamWidth, kSteamLength}});
  // A rectangle shape is centred on its position, so half the length is added to the mouth's
  // offset: -60 - 210 = -270, which spans y from -480 to -60. The plume rectangle in _draw covers
  // the same span and has to change with it.
  shape->set_position({0, -kMouth - kSteamLength / 2});
  box->set_disabled(true);
  steam_box_ = add_child(std::move(box));
  steam_box_->set_owner(this);
  steam_box_->set_unique_name_in_owner(true);
}

SteamPipe::~SteamPipe() = default;

// Two coin flips choose the axis and then the side, so each of the four edges is equally likely.
// The coordinate along the edge is kept: (300, 200) sent to the top edge becomes (300, b.min.y).
void SteamPipe::setup(double damage_value, eng::Vec2 pos) {
  const HazardBounds b = hazard_bullet_bounds();
  eng::Rng& rng = eng::global_rng();
  const bool horizontal_edge = rng.randi_range(0, 1) == 0;
  const bool first = rng.randi_range(0, 1) == 0;
  if (horizontal_edge) {
    pos = {pos.x, first ? b.min.y : b.max.y};
  } else {
    pos = {first ? b.min.x : b.max.x, pos.y};
  }
  // The base gets the snapped position, not the caller's, and the rotation is worked out from that
  // same point.
  MapHazard::setup(damage_value, pos);
  set_rotation(b.edge_rotation(pos));
  if (C_Buff* buffs = combat::find<C_Buff>(entity_id)) buffs->set_by_cfg({kCreamBuff}, entity_id);
}

void SteamPipe::_ready() {
  steam_box_->setup({.fighter_entity_id = entity_id,
                     .damage_type = "melee_damage",
                     .damage_event_type = DamageEventType::EXTEND_DAMAGE});
  // Forced off after arming, so that the end of pre_steam is the one place that turns it on.
  steam_box_->set_disabled(true);
}

eng::Vec2 SteamPipe::fire_pos() const { return fire_pos_->global_position(); }

// Taken from global positions, so the node's rotation is already in it; normalizing removes the 60
// px between pipe and mouth.
eng::Vec2 SteamPipe::facing() const { return (fire_pos() - global_position()).normalized(); }

bool SteamPipe::steam_shown() const { return particles_->visible(); }

bool SteamPipe::steam_hurts() const { return !steam_box_->disabled(); }

// Odd shots turn one way and even ones the other, a step wider every second shot. i = 1 gives n =
// 1 and +45 degrees, i = 2 gives n = 3 / 2 = 1 and -45, i = 3 gives n = 2 and +90. The three shots
// of a volley therefore span 90 degrees.
eng::Vec2 SteamPipe::bullet_rot(int i, eng::Vec2 dir) {
  const int n = (i + 1) / 2;  // the ceiling of i / 2
  const double turn = (i % 2 == 1 ? 1.0 : -1.0) * n * (M_PI / 4.0);
  return dir.rotated(turn);
}

void SteamPipe::_process(double delta) {
  if (is_destroyed) return;
  // Time also adds up while the man walks; on_arrived zeroes it, or his walk would count as
  // filling.
  counter_ += eng::to_nanos(delta);
  switch (state_) {
    case State::no_operator:
      steam_cycle();
      break;
    case State::walking:
      check_target();
      break;
    case State::manned:
      check_target();
      // check_target may just have dropped the man and changed the state, so it is tested again
      // before a volley can advance.
      if (state_ == State::manned) cream_cycle();
      break;
  }
}

void SteamPipe::steam_cycle() {
  switch (steam_) {
    case Steam::idle: {
      // Tried on every idle frame, ahead of the timer. Since claims are made in idle alone, a
      // plume that has started runs to its end first, and the walking state begins with plume and
      // hitbox off.
      if (target_.call_over(*this, kManGroup, fire_pos(), [this] { on_arrived(); })) {
        state_ = State::walking;
        // The cycle halts in idle: no plume starts in the frame of the claim.
        return;
      }
      // The test is strict and the surplus is dropped with the reset, so a phase lasts its time
      // plus up to about a frame; a whole round is a little over 6 + 1 + 3 = 10 s.
      if (counter_ > eng::to_nanos(normal_steam_cd)) {
        show_steam(true);
        counter_ = 0;
        steam_ = Steam::pre_steam;
      }
      break;
    }
    case Steam::pre_steam:
      if (counter_ > eng::to_nanos(pre_steam_time)) {
        set_steam_velocity(kJetMin, kJetMax);
        counter_ = 0;
        steam_ = Steam::steam;
        steam_box_->set_disabled(false);
      }
      break;
    case Steam::steam:
      if (counter_ > eng::to_nanos(keep_steam_time)) {
        counter_ = 0;
        // Also turns the hitbox off and slows the particles, so the next warning starts as a wisp
        // again.
        show_steam(false);
        steam_ = Steam::idle;
      }
      break;
  }
}

void SteamPipe::cream_cycle() {
  switch (cream_) {
    case Cream::filling:
      if (counter_ > eng::to_nanos(backswim_time)) {
        counter_ = 0;
        animation_ = "guan_naiyou";
        cream_ = Cream::firing;
      }
      break;
    case Cream::firing:
      // The volley leaves at the end of this phase, so shots are 1 + 2.5 = 3.5 s apart, and a man
      // lost before then stops the volley.
      if (counter_ > eng::to_nanos(reload_time)) {
        counter_ = 0;
        cream_ = Cream::filling;
        animation_ = "attack_naiyou";
        fire();
      }
      break;
  }
}

void SteamPipe::fire() {
  ++volleys_;
  // Without an effect layer the shots become siblings of the pipe. They are not made its children,
  // so they do not move or turn with it.
  eng::Node* layer = combat::effect_layer();
  if (!layer) layer = parent();
  const eng::Vec2 dir = facing();
  const eng::Vec2 from = fire_pos();
  for (int i = 0; i < Cream_Bullet_Count; ++i) {
    auto shot = MapCreamBullet::build();
    shot->setup(bullet_rot(i, dir), entity_id, eng::kNoEntity, "melee_damage", from, kBulletDistance);
    place_or_end(layer, std::move(shot));
  }
}

void SteamPipe::check_target() {
  if (!target_.lost()) return;
  // Latched for the pipe's lifetime: losing several men logs one line.
  if (!reported_lost_) {
    reported_lost_ = true;
    eng::log_info("steam pipe: its man is gone mid-operation; it steams again and looks for another");
  }
  target_.forget();
  state_ = State::no_operator;
  steam_ = Steam::idle;
  animation_ = "attack";
}

// Runs as a callback, possibly after the pipe has ended or the claim has gone, so an arrival
// counts only while the pipe is still in walking and the man still resolves.
void SteamPipe::on_arrived() {
  HazardOperator* op = target_.get();
  if (is_destroyed || state_ != State::walking || !op) return;
  op->start_control();
  state_ = State::manned;
  counter_ = 0;
}

// Switching on leaves the hitbox alone, which is what makes pre_steam harmless; switching off
// always disables it too, so a hidden plume cannot hurt.
void SteamPipe::show_steam(bool on) {
  particles_->set_visible(on);
  particles_->set_emitting(on);
  if (!on) {
    set_steam_velocity(kIdleVelocity, kIdleVelocity);
    steam_box_->set_disabled(true);
  }
}

void SteamPipe::set_steam_velocity(double min, double max) { particles_->set_initial_velocity(min, max); }

void SteamPipe::release() {
  // He is told to stop before the claim is given up, while target_ still leads to him.
  if (HazardOperator* op = target_.get()) op->stop_control();
  target_.release();
}

void SteamPipe::end_parts() {
  release();
  show_steam(false);
}

void SteamPipe::_draw(eng::Canvas& c) {
  // The plume's reach: faint while it only shows, red while it hurts.
  if (steam_ != Steam::idle && state_ == State::no_operator) {
    const eng::Rect2 plume{{-kSteamWidth / 2, -kMouth - kSteamLength}, {kSteamWidth, kSteamLength}};
    c.draw_rect(plume, steam_ == Steam::steam ? kSteamHot : kSteamWarn);
  }
  c.draw_rect({{-34, -kMouth}, {68, kMouth + 24}}, kPipe);
  c.draw_rect_outline({{-34, -kMouth}, {68, kMouth + 24}}, kRim, 4.0);
  const bool manned = state_ == State::manned;
  c.draw_circle({0, -kMouth}, 28, manned ? kCream : kRim);
  if (manned) {
    // The fill toward the next volley as a ring closing round the mouth.
    const double whole = cream_ == Cream::filling ? backswim_time : reload_time;
    // Each phase draws half a ring: 0.5 s into filling gives part = 0.5 and an arc from 0 to pi /
    // 2, and 1.25 s into firing gives pi to 1.5 pi. The cap holds the arc at its half when the
    // counter overshoots.
    const double part = std::min(1.0, eng::to_seconds(counter_) / whole);
    const double start = cream_ == Cream::filling ? 0.0 : M_PI;
    c.draw_arc({0, -kMouth}, 38, start, start + part * M_PI, kManned, 6.0);
  }
  if (state_ == State::walking) c.draw_circle_outline({0, -kMouth}, 38, kManned, 3.0);
}

}  // namespace kel

/*
 * Moves a cover between lying on the ground, being carried, hidden in a pipe and flying off.
 * `master_` marks the carried state, a positive `distance_` the flight, and `area_on_` a cover
 * that can be picked up or can plug a pipe. `_process` tests them in that order, and `to_hide`
 * clears all three, so a hidden cover rests until `hit`.
 */
#include "game/enemies/hazards/pipe_cover.h"

#include <algorithm>

#include "engine/core/scene_tree.h"
#include "engine/render/canvas.h"
#include "game/combat/challenge_service.h"
#include "game/combat/combat_context.h"
#include "game/player/player.h"

namespace kel {

namespace {
const eng::Color kCover = eng::Color::hex(0xd0d4d8);
const eng::Color kRim = eng::Color::hex(0x3c4650);
}  // namespace

PipeCover::PipeCover() : MapHazard("PipeCover", Attr::melee_damage) { add_to_group(kGroup); }

PipeCover::~PipeCover() = default;

void PipeCover::setup(double, eng::Vec2 pos) { set_global_position(pos); }

bool PipeCover::carrying(eng::Node& hero) {
  eng::SceneTree* t = hero.tree();
  if (!t) return false;
  for (eng::Node* n : t->nodes_in_group_view(kGroup)) {
    auto* c = dynamic_cast<PipeCover*>(n);
    if (c && c->master_.get() == &hero) return true;
  }
  return false;
}

void PipeCover::release_carrier() {
  // The hero keeps a carrying state of his own, so he has to be told before the handle is cleared.
  if (auto* p = dynamic_cast<Player*>(master_.get())) p->drop_carry();
  master_ = {};
}

void PipeCover::to_hide() {
  release_carrier();
  area_on_ = false;
  distance_ = 0.0;
  set_visible(false);
}

void PipeCover::hit(eng::Vec2 pos) {
  set_global_position(pos);
  eng::Vec2 centre = pos;
  if (ChallengeService* c = combat::challenge()) centre = c->get_center();
  dir_ = (centre - pos).normalized();
  distance_ = kHitDistance;
  // Off for the whole flight, so the cover can neither be picked up nor plug a pipe until it
  // lands.
  area_on_ = false;
  set_visible(true);
}

void PipeCover::destroy_cover() {
  release_carrier();
  _destroy();
}

// However the cover leaves the tree, its hero is not left carrying it.
void PipeCover::_exit_tree() { release_carrier(); }

void PipeCover::_process(double delta) {
  if (is_destroyed) return;
  if (eng::Node* m = master_.get()) {
    const VictimNode* v = combat::victim_of(m);
    const eng::Vec2 goal = (v ? v->victim_aim_position() : global_position()) - eng::Vec2{0, kCarryHeight};
    const eng::Vec2 to = goal - global_position();
    const double step = kSpeed * delta;
    // The last step is cut to the remaining way: with 6 px to go and a step of 10 it moves 6, so
    // it does not jitter around the goal.
    translate(to.length() <= step ? to : to.normalized() * step);
    return;
  }
  if (distance_ > 0.0) {
    const double step = kHitSpeed * delta;
    translate(dir_ * step);
    distance_ -= step;
    if (distance_ <= 0.0) area_on_ = true;
    return;
  }
  if (!area_on_) return;
  eng::Node* hero = combat::node_of(combat::player_id());
  auto* body = dynamic_cast<eng::Node2D*>(hero);
  if (!body || !body->is_in_group("PLAYER")) return;
  if ((body->global_position() - global_position()).length() > kPickRadius) return;
  if (carrying(*body)) return;  // one cover per hero
  // `area_on_` stays true while the cover is carried, which is what lets a pipe's scan accept it
  // at the mouth.
  master_ = eng::NodeRef<eng::Node>(body);
  if (auto* p = dynamic_cast<Player*>(body)) p->carry();
}

void PipeCover::_draw(eng::Canvas& c) {
  c.draw_circle({}, 34, kRim);
  c.draw_circle({}, 28, kCover);
  if (master_.valid()) c.draw_circle_outline({}, 40, eng::Color::hex(0xffe060), 3.0);
}

}  // namespace kel

/*
 * Runs a barrel through three stages: waiting for a touch, burning its fuse, and hidden while its
 * bomb blasts. The bomb is a separate node, and its bombed signal is what finally ends the barrel.
 */
#include "game/enemies/hazards/bomb_barrel.h"

#include "engine/core/scene_tree.h"
#include "engine/render/canvas.h"
#include "game/combat/combat_context.h"
#include "game/combat/hitbox.h"
#include "game/core/event_bus.h"
#include "game/projectiles/enemy/map_bomb.h"

namespace kel {

namespace {
const eng::Color kBarrel = eng::Color::hex(0xc03a2a);
const eng::Color kFuse = eng::Color::hex(0xffd040);
}  // namespace

BombBarrel::BombBarrel() : MapHazard("BombBarrel", Attr::melee_damage) {}

bool BombBarrel::touched() const {
  const eng::Vec2 at = global_position();
  // A missing hero arrives as null, fails the cast and counts as not near.
  const auto near = [&](eng::Node* n) {
    auto* body = dynamic_cast<eng::Node2D*>(n);
    return body && (body->global_position() - at).length() <= kTouchRadius;
  };
  if (near(combat::node_of(combat::player_id()))) return true;
  if (eng::SceneTree* t = tree()) {
    for (eng::Node* n : t->nodes_in_group_view("ENEMY")) {
      if (near(n)) return true;
    }
  }
  return false;
}

void BombBarrel::_process(double delta) {
  if (is_destroyed || exploded_) return;
  if (!is_fire_) {
    // The frame that lights the fuse adds nothing to it; counting starts with the next one.
    is_fire_ = touched();
    return;
  }
  fuse_ += eng::to_nanos(delta);
  if (fuse_ > eng::to_nanos(alive_time)) explode();
}

void BombBarrel::explode() {
  // Set first, as it stops _process from setting off a second bomb while the barrel waits for the
  // blast to end.
  exploded_ = true;
  set_visible(false);
  auto bomb = MapBomb::build();
  bomb->setup(global_position(), entity_id, "melee_damage", 1.0);
  bomb->hitbox()->set_side(HitSide::enemy);
  bomb->bombed.connect(this, [this] { _on_bomb_bombed(); });
  eng::Node* layer = combat::effect_layer();
  if (!layer) layer = parent();
  place_or_end(layer, std::move(bomb));
}

void BombBarrel::_on_bomb_bombed() {
  if (is_destroyed) return;
  // Announced before _destroy, while the barrel's position can still be read.
  if (EventBus* bus = combat::bus()) bus->emit_oil_fire(global_position());
  _destroy();
}

void BombBarrel::_draw(eng::Canvas& c) {
  c.draw_rect({{-30, -40}, {60, 80}}, kBarrel);
  // The spark grows with the fuse: radius 8 when lit, 11 after one second.
  if (is_fire_) c.draw_circle({0, -48}, 8 + 6 * eng::to_seconds(fuse_) / alive_time, kFuse);
}

}  // namespace kel

/*
 * Rooms with three gates, and the teleporters that carry the hero between them. A room starts
 * closed; set_gate_status gives the gates their ids, and link_room opens them and points each
 * teleporter at the bridge teleporter of another room. When the hero steps on one, he is moved
 * there, the arrival room closes its own gates through waiting, and the gate's effect follows
 * through GateUtil. Rooms and teleporters refer to each other by node references, which are
 * checked before use.
 */
#include "game/battle/room.h"

#include <algorithm>

#include "engine/core/rng.h"
#include "engine/core/scene_registry.h"
#include "engine/core/scene_tree.h"
#include "engine/physics/collision_object_2d.h"
#include "engine/physics/physics_body_2d.h"
#include "engine/render/canvas.h"
#include "game/combat/collision_layers.h"
#include "game/core/gd.h"
#include "game/core/services.h"
#include "game/player/player.h"
#include "game/run/gate_util.h"
#include "game/view/gate.h"
#include "game/view/placeholders.h"

namespace kel {

// --- Teleporter

Teleporter::Teleporter(std::string name) : eng::Area2D(std::move(name)) {
  add_to_group(kGroup);
  // On no layer itself, the area is not found by others, while its mask lets it notice the
  // player's body.
  set_collision_layer(0);
  set_collision_mask(CollisionLayer::PLAYER_BODY);
  set_monitorable(false);
  collision_ = make_child<eng::CollisionShape2D>("CollisionShape2D", eng::RectangleShape2D{kSize});
}

void Teleporter::_ready() {
  set_process(false);
  set_physics_process(false);
  body_entered.connect(this, [this](eng::PhysicsBody2D* body) { _on_body_entered(body); });
}

// The flag changes at once and already blocks _on_body_entered, while the shape follows in a
// deferred call. This method is also reached from inside a body_entered callback, through waiting
// and reset_teleporters, where the physics step may still be using the shape.
void Teleporter::set_disabled(bool d) {
  disabled_ = d;
  eng::NodeRef<eng::CollisionShape2D> shape(collision_);
  call_deferred([shape, d] {
    if (eng::CollisionShape2D* s = shape.get()) s->set_disabled(d);
  });
}

// Runs on the teleporter of arrival: its room notes the gate the hero came through and where he
// entered, then closes its gates.
void Teleporter::waiting(int64_t arrived_gate_id) {
  if (Room* r = room.get()) {
    r->gate_id = arrived_gate_id;
    r->entry_teleport = eng::NodeRef<Teleporter>(this);
    r->reset_teleporters();
  }
}

// Ignores bodies other than the player, and a pad that is disabled or leads nowhere. The hero is
// moved and the arrival room prepared before teleported is emitted, so listeners find him already
// in the new room; the signal carries the room he left.
void Teleporter::_on_body_entered(eng::PhysicsBody2D* body) {
  auto* hero = dynamic_cast<Player*>(body);
  Teleporter* target = target_teleport.get();
  if (!hero || !target || disabled_) return;
  hero->set_global_position(target->global_position());
  hero->guide_move = true;
  target->waiting(gate_id);
  Room* leaving = room.get();
  teleported.emit(leaving);
  GateUtil::enter_gate_id(hero->entity_id, gate_id);
  start(end_guide(eng::NodeRef<eng::Node>(hero)));
}

// Ends the guided move after kGuideTime. The hero is held by reference and looked up again, as he
// may be gone after the wait.
eng::Task<> Teleporter::end_guide(eng::NodeRef<eng::Node> hero) {
  co_await eng::tree_sleep(*tree(), kGuideTime, false);
  if (auto* p = dynamic_cast<Player*>(hero.get())) p->guide_move = false;
}

void Teleporter::_draw(eng::Canvas& c) {
  // A glowing pad while it leads somewhere; a dim one otherwise.
  const bool live = !disabled_ && target_teleport.valid();
  const eng::Color fill = live ? eng::Color{0.35f, 0.85f, 1.0f, 0.35f} : eng::Color{0.4f, 0.4f, 0.5f, 0.15f};
  const eng::Color edge = live ? eng::Color{0.5f, 0.95f, 1.0f, 0.9f} : eng::Color{0.5f, 0.5f, 0.6f, 0.4f};
  const eng::Rect2 r{-kSize / 2.0, kSize};
  c.draw_rect(r, fill);
  c.draw_rect_outline(r, edge, 4.0);
}

// --- Room

namespace {

eng::CollisionShape2D* add_wall(eng::Node* body, eng::Vec2 centre, eng::Vec2 extent) {
  auto* shape = body->make_child<eng::CollisionShape2D>("Wall", eng::RectangleShape2D{extent});
  shape->set_position(centre);
  return shape;
}

}  // namespace

std::string Room::scene_path(int chapter) { return "rooms/mobile/room_style_" + std::to_string(chapter); }

Room::Room(int style, std::string name) : RoomBase(std::move(name)), style_(style) {
  add_to_group(kGroup);
  viewport = map_size;
  make_child<RoomFloor>(map_size);
  objects_ = make_child<eng::Node2D>("Objects");

  auto* statics = make_child<eng::StaticBody2D>("Statics");
  statics->set_collision_layer(CollisionLayer::WALL);
  statics->set_collision_mask(0);
  const eng::Vec2 s = map_size;
  const double w = kWall;
  // Each centre lies half a thickness inside the edge, so the walls stand within the map: the top
  // one covers y from 0 to w.
  add_wall(statics, {s.x / 2, w / 2}, {s.x, w});
  add_wall(statics, {s.x / 2, s.y - w / 2}, {s.x, w});
  add_wall(statics, {w / 2, s.y / 2}, {w, s.y});
  add_wall(statics, {s.x - w / 2, s.y / 2}, {w, s.y});

  // The air wall has a body of its own, and its shape is kept so that set_air_wall can switch it
  // without touching the outer walls.
  auto* air = make_child<eng::StaticBody2D>("GateAirWall");
  air->set_collision_layer(CollisionLayer::WALL);
  air->set_collision_mask(0);
  gate_air_wall = add_wall(air, {s.x / 2, kAirWallY}, {s.x, 40});

  auto* gates_node = make_child<eng::Node2D>("Gates");
  for (int i = 0; i < 3; ++i) {
    // Puts the gates at the quarters of the width: a map 2000 px wide has them at 500, 1000 and
    // 1500.
    const double x = s.x * (i + 1) / 4.0;
    auto* gate = gates_node->make_child<Gate>("Gate" + std::to_string(i + 1));
    gate->set_position({x, kGateY + 70});
    // gates and teleporters are filled in step, and later code uses one index for both, so they
    // must keep the same length and order.
    gates.push_back(gate);
    auto* t = make_child<Teleporter>("Teleporter" + std::to_string(i + 1));
    t->set_position({x, kGateY});
    teleporters.push_back(t);
  }
  bridge_teleporter = make_child<Teleporter>("BridgeTeleporter");
  bridge_teleporter->set_position({s.x / 2, s.y - kBridgeInset});
}

void Room::_ready() {
  for (Teleporter* t : teleporters) {
    t->room = eng::NodeRef<Room>(this);
    t->set_disabled(true);
  }
  bridge_teleporter->room = eng::NodeRef<Room>(this);
  if (Services* s = services_if_any()) s->challenge().MAP_SIZE = map_size;
  viewport = map_size;
}

// The viewport follows the scale: a map of 2000 by 3000 at 0.5 gives 1000 by 1500. The shared
// MAP_SIZE is used when there are services, the room's own size otherwise.
void Room::set_room_scale(double s) {
  scale_ = s;
  set_scale({s, s});
  Services* sv = services_if_any();
  viewport = (sv ? sv->challenge().MAP_SIZE : map_size) * s;
}

void Room::reset_room_size() { set_room_scale(1.0); }

// Reads the shape itself, so right after set_air_wall it still gives the old state until the
// deferred call has run.
bool Room::air_wall_solid() const { return gate_air_wall && !gate_air_wall->disabled(); }

void Room::set_air_wall(bool solid) {
  eng::NodeRef<eng::CollisionShape2D> shape(gate_air_wall);
  call_deferred([shape, solid] {
    if (eng::CollisionShape2D* s = shape.get()) s->set_disabled(!solid);
  });
}

void Room::on_room_enter() {
  show();
  Gd::empty_child(objects_);
}

void Room::on_room_leave() { reset(); }

void Room::reset() {
  hide();
  reset_teleporters();
}

void Room::reset_teleporters() {
  set_air_wall(true);
  for (Teleporter* t : teleporters) t->set_disabled(true);
  for (Gate* g : gates) {
    g->set_disabled(true);
    g->toggle_icon(false);
  }
}

// Pairs ids with gates by position. Ids beyond the last gate are not shown, and with two ids the
// third gate keeps its old id and icon; gate_status stores the full list either way.
void Room::set_gate_status(const std::vector<int64_t>& ids) {
  for (size_t i = 0; i < ids.size() && i < teleporters.size(); ++i) {
    teleporters[i]->gate_id = ids[i];
    gates[i]->set_gate_id(std::to_string(ids[i]));
    gates[i]->toggle_icon(true);
  }
  gate_status = ids;
}

void Room::link_room() {
  Services* s = services_if_any();
  if (!s) return;
  ChallengeService& c = s->challenge();
  const bool next_is_final = c.check_next_is_final();
  for (size_t i = 0; i < teleporters.size(); ++i) {
    gates[i]->set_disabled(false);
    teleporters[i]->set_disabled(false);
    // Dead references go first, so the front one taken below is a live room.
    std::erase_if(c.unused_rooms, [](const eng::NodeRef<RoomBase>& r) { return !r.valid(); });
    // Shuffled as the rule has it; a run has two rooms, so every gate leads to the other.
    eng::Rng& rng = eng::global_rng();
    // Swaps from the back: with three rooms, slot 2 is swapped with one of slots 0 to 2, then slot
    // 1 with one of slots 0 and 1.
    for (size_t k = c.unused_rooms.size(); k > 1; --k) {
      std::swap(c.unused_rooms[k - 1], c.unused_rooms[static_cast<size_t>(rng.randi_range(0, static_cast<int64_t>(k) - 1))]);
    }
    set_air_wall(false);
    // The gate is open by now, but without a room to lead to its target_teleport is left as it
    // was.
    if (c.unused_rooms.empty()) continue;
    auto* target = dynamic_cast<Room*>(c.unused_rooms.front().get());
    if (!target) continue;
    // Before the final stage the target goes back to scale 1.0 first, so that its position is
    // adjusted at that size.
    if (next_is_final) target->reset_room_size();
    teleporters[i]->target_teleport = eng::NodeRef<Teleporter>(get_bridge_teleport(target));
    c.adjust_room_position(target);
  }
}

void register_room_scenes(eng::SceneRegistry& reg) {
  for (int chapter = 1; chapter <= 5; ++chapter) {
    // The chapter is captured by value because the factory runs long after the loop has ended.
    reg.add(Room::scene_path(chapter), [chapter] { return std::make_unique<Room>(chapter); });
  }
  reg.add(Teleporter::kPath, [] { return std::make_unique<Teleporter>(); });
}

}  // namespace kel

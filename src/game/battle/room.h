// The rooms of a run and their teleporters. A run is fought in two rooms of the chapter's
// style that take turns: the hero fights a stage in the current room while its three gates
// are shut; the settlement links the rooms, which moves the other room directly above this
// one and opens the gates, each leading to the other room's bridge teleporter. Walking
// into a gate carries the hero over, records the gate id for the next stage's modifiers
// and tells the battle scene (`teleported`), which switches rooms and starts the next level.
//
// Layout of a room (its origin top left, `map_size` square): walls just inside the edges,
// the three gates along the top wall with the air wall across their openings below them,
// the bridge teleporter near the bottom edge, `Objects` for what is dropped in it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/signal.h"
#include "engine/physics/area_2d.h"
#include "game/combat/challenge_service.h"

namespace eng {
class CollisionShape2D;
class SceneRegistry;
}  // namespace eng

namespace kel {

class Gate;
class Room;

class Teleporter : public eng::Area2D {
 public:
  static constexpr const char* kPath = "rooms/teleporter";
  static constexpr const char* kGroup = "Teleporter";
  static constexpr eng::Vec2 kSize{300, 140};
  // How long the hero walks on by himself after arriving.
  static constexpr double kGuideTime = 1.0;

  explicit Teleporter(std::string name = "Teleporter");

  eng::Vec2 teleport_direction{0, -1};
  int64_t gate_id = 0;
  eng::NodeRef<Room> room;
  eng::NodeRef<Teleporter> target_teleport;

  eng::Signal<Room*> teleported;

  eng::CollisionShape2D* collision() const { return collision_; }
  bool disabled() const { return disabled_; }
  // Switches the trigger shape at the end of the frame.
  void set_disabled(bool d);
  // The hero arrived here through a gate: the room records it and shuts its gates.
  void waiting(int64_t arrived_gate_id);

  void _ready() override;
  void _draw(eng::Canvas& c) override;

 private:
  void _on_body_entered(eng::PhysicsBody2D* body);
  eng::Task<> end_guide(eng::NodeRef<eng::Node> hero);

  eng::CollisionShape2D* collision_ = nullptr;
  bool disabled_ = false;
};

class Room : public RoomBase {
 public:
  static constexpr const char* kGroup = "Room";
  static constexpr double kWall = 90.0;
  static constexpr double kGateY = 230.0;       // the gates' teleporters, from the top
  static constexpr double kAirWallY = 360.0;    // the wall across the openings
  static constexpr double kBridgeInset = 220.0;  // the bridge teleporter, from the bottom

  explicit Room(int style = 1, std::string name = "Room");

  // The scene path of a chapter's rooms.
  static std::string scene_path(int chapter);

  eng::Vec2 map_size{3072, 3072};
  std::vector<Gate*> gates;
  std::vector<Teleporter*> teleporters;
  Teleporter* bridge_teleporter = nullptr;
  eng::CollisionShape2D* gate_air_wall = nullptr;
  std::vector<int64_t> gate_status;
  int64_t gate_id = 0;
  eng::NodeRef<Teleporter> entry_teleport;
  int style() const { return style_; }

  eng::Vec2 center() const { return position() + viewport / 2.0; }
  double scale_factor() const { return scale_; }
  void set_room_scale(double s);

  // --- RoomBase
  eng::Node* objects() override { return objects_; }
  void link_room() override;
  void on_room_enter() override;
  void on_room_leave() override;
  void disable_teleports() override { reset_teleporters(); }
  void set_gate_status(const std::vector<int64_t>& ids) override;

  void reset();
  void reset_teleporters();
  Teleporter* get_bridge_teleport(Room* other) const { return other ? other->bridge_teleporter : nullptr; }
  void reset_room_size();
  // Whether the air wall stands (its shape on).
  bool air_wall_solid() const;

  void _ready() override;

 private:
  void set_air_wall(bool solid);

  int style_ = 1;
  double scale_ = 1.0;
  eng::Node2D* objects_ = nullptr;
};

void register_room_scenes(eng::SceneRegistry& registry);

}  // namespace kel

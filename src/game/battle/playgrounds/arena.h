// The developer arena ("playgrounds/arena"): a walled room with the hero of row "1001"
// wearing two guns, and training targets standing around. It is not on the player's path:
// the run driver opens it with `--scene playgrounds/arena` and the game binary with its
// debug start option `--scene=playgrounds/arena`. The guns aim at the nearest target
// (elites first) and fire on their own; hits resolve through the combat model, targets
// die, grant experience and gold, and come back after a while.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/canvas_item.h"
#include "game/combat/challenge_service.h"
#include "game/combat/fighter_base.h"

namespace eng {
class CameraHost;
class Label;
class SceneRegistry;
class VirtualCamera2D;
}  // namespace eng

namespace kel {

class FighterShape;
class Player;

// The room: a floor, walls just inside its edges, and the bounds the run frame reads.
class ArenaRoom : public RoomBase {
 public:
  static constexpr double kWall = 90.0;
  explicit ArenaRoom(eng::Vec2 size);
};

// A plain fighter to shoot at: attributes, a buff store, a hurtbox, a body the weapons'
// detection areas see, and a coloured shape with its id. It dies at 0 hit points.
class TrainingTarget : public FighterBase {
 public:
  struct Stats {
    std::string tag;
    std::string role = "normal";  // or "elite"
    double max_hp = 60;
    double def = 0;
    double dodge = 0;
  };
  explicit TrainingTarget(Stats stats);

  const Stats& stats() const { return stats_; }
  C_Buff* c_buff() const override;
  void take_damage(const DamageEvent& event, bool hurt_reset = true) override;
  void effect_hit_effect(const std::string& damage_type, eng::Vec2 position, double rotation) override;
  void destroy() override;
  int hits_taken() const { return hits_; }

  void _ready() override;

 private:
  Stats stats_;
  FighterShape* shape_ = nullptr;
  int hits_ = 0;
};

// What the playgrounds stand on: the walled room, the hero of row "1001" in its middle (the
// run start record of a fresh run with the first gun), the cameras following it, and the UI
// layer with the stick, a HUD line and the hint.
struct PlaygroundStage {
  ArenaRoom* room = nullptr;
  Player* player = nullptr;
  eng::VirtualCamera2D* camera = nullptr;
  eng::Label* hud = nullptr;
};
PlaygroundStage build_playground_stage(eng::Node2D& scene, eng::Vec2 size, const std::string& hint);
// The scene's ready part: the run frame set up with the room in play, the run data bound
// to the hero (the second gun follows once the scene is ready), the battle music, the
// loading overlay out and the camera on the hero. False without services.
bool start_playground_stage(eng::Node2D& scene, const PlaygroundStage& stage);

class Arena : public eng::Node2D {
 public:
  static constexpr const char* kPath = "playgrounds/arena";
  static constexpr double kRespawn = 2.0;  // seconds before a killed target comes back
  // The arena's two guns (rows of the weapon table) and the hero's row.
  static constexpr const char* kHero = "1001";
  static constexpr const char* kFirstGun = "w-100011";   // rifle
  static constexpr const char* kSecondGun = "w-100021";  // ak47
  // Shots bounce once off the room's bounds here, so that a bounce can be watched.
  static constexpr double kTrainingBounces = 1.0;

  Arena();
  ~Arena() override;

  ArenaRoom* room() const { return room_; }
  Player* player() const { return player_; }
  const std::vector<eng::NodeRef<TrainingTarget>>& targets() const { return targets_; }
  int kills() const { return kills_; }
  // Places a new target (by its stats) at a point of the room.
  TrainingTarget* spawn_target(const TrainingTarget::Stats& stats, eng::Vec2 at);

  void _ready() override;
  void _process(double delta) override;

 private:
  void on_target_died(eng::Node* node);
  eng::Task<> respawn(TrainingTarget::Stats stats, eng::Vec2 at);

  PlaygroundStage stage_;
  ArenaRoom* room_ = nullptr;
  Player* player_ = nullptr;
  eng::VirtualCamera2D* camera_ = nullptr;
  eng::Label* hud_ = nullptr;
  std::vector<eng::NodeRef<TrainingTarget>> targets_;
  int kills_ = 0;
};

void register_playground_scenes(eng::SceneRegistry& registry);

}  // namespace kel

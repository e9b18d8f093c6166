// The developer arena ("playgrounds/arena"): a walled room with a hero (row "1001" unless
// `--hero=ID` names another) wearing two weapons (a rifle and an ak47 unless
// `--weapons=ID,ID` names others), and training targets standing around. It is not on the
// player's path: the run driver opens it with `--scene playgrounds/arena` and the game
// binary with its debug start option `--scene=playgrounds/arena`. The weapons aim at the
// nearest target (elites first) and attack on their own; hits resolve through the combat
// model and show their damage over the targets, targets die, grant experience and gold,
// and come back after a while. Below the hero stands a loot box (hold the interaction
// action, or the on-screen button, to open it and scatter its items); above, a gate sign
// explains its door when the hero comes close. The battle HUD's touch stick (or a mouse
// drag) walks the hero. `--treasures=t-…,t-…` on the command line has the hero wear those
// treasures (the follower ones bring their followers).
#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/canvas_item.h"
#include "game/combat/challenge_service.h"
#include "game/combat/fighter_base.h"
#include "game/ui/battle_hud.h"

namespace eng {
class CameraHost;
class Label;
class SceneRegistry;
class VirtualCamera2D;
}  // namespace eng

namespace kel {

class Box;
class EffectManager;
class FighterShape;
class Gate;
class Player;
class ShakyCamera2D;

// The room: a floor, walls just inside its edges, and the bounds the run frame reads.
class ArenaRoom : public RoomBase {
 public:
  static constexpr double kWall = 90.0;
  explicit ArenaRoom(eng::Vec2 size);
  // Dropped things lie here (the loot box's items).
  eng::Node* objects() override { return objects_; }

 private:
  eng::Node2D* objects_ = nullptr;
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

// The value of the option `key` at args[i], given as "key=value" or as "key" followed by
// the value (then i moves past the value); nothing when args[i] is not that option.
std::optional<std::string> option_value(const std::vector<std::string>& args, size_t& i, std::string_view key);

// Who fights in the arena: the hero row, the weapon rows worn (one per hand) and the
// treasures worn.
struct ArenaSetup {
  static constexpr const char* kHero = "1001";
  static constexpr const char* kFirstGun = "w-100011";   // rifle
  static constexpr const char* kSecondGun = "w-100021";  // ak47
  std::string hero = kHero;
  std::vector<std::string> weapons = {kFirstGun, kSecondGun};
  std::vector<std::string> treasures{};  // treasure rows, one entry per piece worn
  // Reads "--hero=ID", "--weapons=ID,ID" and "--treasures=ID,ID" (or the value as the next
  // argument). What is not given keeps the default; a later --hero or --weapons replaces an
  // earlier one, while every --treasures adds its pieces. The rows are checked when the
  // arena is built.
  static ArenaSetup from_args(const std::vector<std::string>& args);
};

// The start record the hero reads when it enters the tree: a fresh run at difficulty 1 of
// chapter 1 with that hero, start weapon and treasures (one entry per piece). Nothing
// without services.
void write_playground_status(const std::string& hero, const std::string& weapon,
                             const std::vector<std::string>& treasures = {});
// The run-frame side of a playground's ready: the scene as the run frame's scene, the battle
// on, the room in play, the run data bound to the hero (the `later` weapons follow its start
// weapon once the scene is ready), the battle music and the loading overlay out. False
// without services.
bool start_playground_run(eng::Node2D& scene, RoomBase* room, Player* player, std::vector<std::string> later);
// The battle camera following the hero and the hero's virtual camera, within the room.
struct PlaygroundCameras {
  ShakyCamera2D* camera = nullptr;
  eng::VirtualCamera2D* player_camera = nullptr;
};
PlaygroundCameras add_playground_cameras(eng::Node2D& scene, eng::Vec2 room_size, Player* player);
// Both cameras on the hero at once, with no glide from where they were made.
void snap_playground_cameras(const PlaygroundCameras& cameras);
// Monsters' navigation agents kept inside the walls of a room of `room_size`, with room for
// their bodies.
void keep_playground_agents_inside(eng::Node& scene, eng::Vec2 room_size, double wall);
// A playground's battle HUD: no level time (not a stage), a status line in gold and, unless
// `hint` is empty, a hint along the bottom. The scene still hands it to its effects.
struct PlaygroundHudLayout {
  std::string status_name = "Hud";
  std::string status_text{};
  int font_size = 36;
  eng::Rect2 status_rect{{30, 40}, {1020, 110}};
  std::string hint{};
};
struct PlaygroundHud {
  BattleHud* hud = nullptr;
  eng::Label* status = nullptr;
};
PlaygroundHud add_playground_hud(eng::Node2D& scene, const PlaygroundHudLayout& layout);
// The hero's hits shown over it, and the hurt effect while it lives, for as long as
// `receiver` lives.
void show_playground_hero_hits(eng::Node& receiver, Player* player, EffectManager* texts);
// The command line the game started with; empty without services or an OS.
std::vector<std::string> playground_args();
// A hit's number over its target (red on the hero, yellow for a crit); heals show nothing.
void show_playground_hit(EffectManager* texts, eng::Node* target, const DamageEvent& event, bool on_hero);

class Arena : public eng::Node2D, public HudEffects {
 public:
  static constexpr const char* kPath = "playgrounds/arena";
  static constexpr double kRespawn = 2.0;  // seconds before a killed target comes back
  // The hero's row and the two guns it wears unless told otherwise.
  static constexpr const char* kHero = ArenaSetup::kHero;
  static constexpr const char* kFirstGun = ArenaSetup::kFirstGun;
  static constexpr const char* kSecondGun = ArenaSetup::kSecondGun;
  // Shots bounce once off the room's bounds here, so that a bounce can be watched.
  static constexpr double kTrainingBounces = 1.0;
  // The loot box's items, and the door the gate sign explains.
  static constexpr const char* kBoxItems[3] = {"w-100011", "w-100021", "w-100011"};
  static constexpr const char* kGateId = "1001";
  static constexpr double kBoxBack = 6.0;  // seconds before an opened box stands again
  static constexpr eng::Vec2 kBoxOffset{0, 420};
  static constexpr eng::Vec2 kGateOffset{0, -640};

  // A hero row that does not exist falls back to the default hero, weapon rows that do not
  // exist or are no hand weapons are left out, and at most two are worn (each reported).
  explicit Arena(ArenaSetup setup = {});
  ~Arena() override;

  const ArenaSetup& setup() const { return setup_; }
  // The treasures of `--treasures=t-…,t-…` (also `--treasures t-…`) as the start record
  // holds them: id -> count, a treasure named twice worn twice.
  static nlohmann::ordered_json treasures_from_args(const std::vector<std::string>& args);

  ArenaRoom* room() const { return room_; }
  Player* player() const { return player_; }
  const std::vector<eng::NodeRef<TrainingTarget>>& targets() const { return targets_; }
  int kills() const { return kills_; }
  BattleHud* hud() const { return hud_; }
  EffectManager* effect_manager() const { return effect_manager_; }
  ShakyCamera2D* battle_camera() const { return camera_; }
  // The loot box standing now (null while an opened one waits to come back).
  Box* box() const;
  Gate* gate() const { return gate_; }
  // Places a new target (by its stats) at a point of the room.
  TrainingTarget* spawn_target(const TrainingTarget::Stats& stats, eng::Vec2 at);

  void _ready() override;
  void _process(double delta) override;

 private:
  void on_target_died(eng::Node* node);
  eng::Task<> respawn(TrainingTarget::Stats stats, eng::Vec2 at);
  void place_box();
  eng::Task<> box_back();
  void show_hit(eng::Node* target, const DamageEvent& event, bool on_hero);

  ArenaSetup setup_;
  ArenaRoom* room_ = nullptr;
  Player* player_ = nullptr;
  ShakyCamera2D* camera_ = nullptr;
  eng::VirtualCamera2D* player_camera_ = nullptr;
  BattleHud* hud_ = nullptr;
  eng::Label* info_ = nullptr;
  EffectManager* effect_manager_ = nullptr;
  eng::NodeRef<Box> box_;
  Gate* gate_ = nullptr;
  std::vector<eng::NodeRef<TrainingTarget>> targets_;
  int kills_ = 0;
};

}  // namespace kel

// A steam pipe set into an edge of the arena, facing inward. Left alone it vents steam:
// idle 6 s, pre-steam 1 s (the plume shows, harmless), steam 3 s (the plume hurts what
// enters it), and again. It claims a "CREAM_MAN" and calls him to its mouth; from the claim
// on the steam cycle halts where it stands (the plume and its hitbox off, so that a halted
// cycle never leaves steam standing), and once he has arrived and fills it, it fires a fan of
// three cream shots every 3.5 s (filling 1 s, firing 2.5 s). A cream shot that reaches the
// hero fires the pipe's hit buff, which smears the screen with cream. When the man's node
// is gone the pipe goes back to the steam cycle from idle; when the pipe ends it gives him
// back.
#pragma once

#include <memory>
#include <string>

#include "engine/core/clock.h"
#include "engine/core/handle.h"
#include "game/enemies/hazards/map_hazard.h"

namespace eng {
class Particles2D;
}

namespace kel {

class Hitbox;

class SteamPipe : public MapHazard {
 public:
  static constexpr const char* kScene = "projectiles/map_atk/steam_pipe/steam_pipe";
  static constexpr const char* kManGroup = "CREAM_MAN";
  static constexpr const char* kCreamBuff = "b-map-100002";
  static constexpr double normal_steam_cd = 6.0;  // s idle
  static constexpr double pre_steam_time = 1.0;   // s the plume shows before it hurts
  static constexpr double keep_steam_time = 3.0;  // s it hurts
  static constexpr double backswim_time = 1.0;    // s of filling before a volley may come
  static constexpr double reload_time = 2.5;      // s of firing until the volley leaves
  static constexpr int Cream_Bullet_Count = 3;
  static constexpr double kBulletDistance = 1200.0;  // px
  static constexpr double kMouth = 60.0;             // px from the pipe to its mouth
  static constexpr double kSteamLength = 420.0;      // px of plume in front of the mouth
  static constexpr double kSteamWidth = 160.0;

  enum class State { no_operator = 0, walking = 1, manned = 2 };
  enum class Steam { idle = 0, pre_steam = 1, steam = 2 };
  enum class Cream { filling = 0, firing = 1 };

  SteamPipe();
  ~SteamPipe() override;
  static std::unique_ptr<SteamPipe> build() { return std::make_unique<SteamPipe>(); }

  // Moves `pos` onto the top or bottom edge (at its x) or the left or right one (at its y).
  void setup(double damage_value, eng::Vec2 pos) override;

  // Direction of shot `i` of a volley around `dir`: 0, then +45, -45, +90, ... degrees.
  static eng::Vec2 bullet_rot(int i, eng::Vec2 dir);

  State state() const { return state_; }
  Steam steam_phase() const { return steam_; }
  Cream cream_phase() const { return cream_; }
  eng::Node* target() const { return target_.node(); }
  eng::Vec2 fire_pos() const;
  eng::Vec2 facing() const;
  bool steam_shown() const;
  bool steam_hurts() const;
  int volleys() const { return volleys_; }
  // The last animation asked of the pipe's sprite (its placeholder shows it).
  const std::string& animation() const { return animation_; }
  Hitbox* steam_hitbox() const { return steam_box_; }

  void _ready() override;
  void _process(double delta) override;
  void _draw(eng::Canvas& c) override;

 protected:
  void end_parts() override;

 private:
  void steam_cycle();
  void cream_cycle();
  void check_target();
  void on_arrived();
  void show_steam(bool on);
  void set_steam_velocity(double min, double max);
  void fire();
  void release();

  State state_ = State::no_operator;
  Steam steam_ = Steam::idle;
  Cream cream_ = Cream::filling;
  eng::Nanos counter_ = 0;
  OperatorClaim target_;
  eng::Node2D* fire_pos_ = nullptr;
  eng::Particles2D* particles_ = nullptr;
  Hitbox* steam_box_ = nullptr;
  std::string animation_;
  int volleys_ = 0;
  bool reported_lost_ = false;
};

}  // namespace kel

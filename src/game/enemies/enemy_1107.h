// 1107, the flamethrower: walks at the hero and, in its fire band, sprays flame while its
// attack plays: the fire hitbox and the flame particles ride on its aim sprite, turned at
// the hero on the "fire" event, and go off again at the end of the attack. Angry head while
// the hero is within its warning range.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/task.h"
#include "game/enemies/enemy_base.h"

namespace eng {
class Particles2D;
}

namespace kel {

class Hitbox;
class VirtualWeapon;

class Enemy1107 : public EnemyBase {
 public:
  Enemy1107();
  explicit Enemy1107(std::string name);
  static std::unique_ptr<Enemy> build();

  void on_ready() override;
  void animate_fire() override;
  void animate_fire_end();
  void animate_warning_start() override;
  void animate_warning_end() override;
  void _on_animation_event(const eng::TrackEntryRef& entry, const std::string& event);

  Hitbox* fire_hitbox() const { return fire_hitbox_; }
  eng::Particles2D* fire_particles() const { return fire_particles_; }
  VirtualWeapon* virtual_weapon() const { return weapon_; }
  eng::SkeletonSprite* angry_node() const { return angry_; }

 protected:
  // The spray's parts (hitbox and particles on the aim sprite) under their scene names.
  struct SprayLook {
    const char* hitbox = "FireHitbox";
    const char* particles = "FireParticles";
    eng::Color weapon = eng::Color::hex(0x803010);
    std::vector<eng::Color> ramp;
  };
  static void add_spray(Enemy1107& e, const SprayLook& look);

 private:
  eng::Task<> fire_task();
  Hitbox* fire_hitbox_ = nullptr;
  eng::Particles2D* fire_particles_ = nullptr;
  VirtualWeapon* weapon_ = nullptr;
  eng::SkeletonSprite* angry_ = nullptr;
};

}  // namespace kel

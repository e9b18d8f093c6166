// What the two bombers (1305, 1308) share: their own entrance, a warning animation that
// loops on a track while the hero is within the warning range, and the blast, at most
// once per life: no death animation afterwards, movement and state locked, facing the
// hero, "attack_02" once and the Bomb node's "bomb" (which switches the blast's hitbox).
#pragma once

#include "game/enemies/enemy.h"
#include "game/enemies/enemy_scene.h"

namespace kel {

class Bomber : public Enemy {
 public:
  struct Numbers {
    double cooldown = 1.0;
    double fire_range = 120.0;
    double warning_range = 400.0;
    int warning_track = 1;
    // The blast's hitbox is armed at ready (else once the entrance is over).
    bool arm_at_ready = true;
  };
  Bomber(std::string name, Numbers numbers);

  void on_ready() override;
  void animate_warning_start() override;
  void animate_warning_end() override;
  bool fired() const { return fired_; }
  const BombParts& bomb() const { return bomb_; }

 protected:
  // Sets the blast off; false when it already went off.
  bool blast();
  BombParts bomb_;

 private:
  eng::Task<> entrance();
  Numbers numbers_;
  bool fired_ = false;
};

}  // namespace kel

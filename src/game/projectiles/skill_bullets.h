// The shots four item skills fire at an enemy or around the hero: the sword, the blade, the
// black wave and the nurse's cross. Each is a player projectile with extend-damage hits, a
// hit flash like the gun bullet's, and a look, speed and pierce of its own:
//   sword       1400 px/s, passes through 2 enemies and ends on the third
//   blade        900 px/s, a spinning star that passes through everything on its way
//   black wave   700 px/s, a wide crescent that passes through everything on its way
//   nurse       1000 px/s, ends on its first hit
// All end when their distance is spent or they leave the room.
#pragma once

#include <memory>

#include "game/projectiles/bullet.h"
#include "game/view/skill_looks.h"

namespace kel {

class SkillBullet : public Bullet {
 public:
  struct Kind {
    SkillLookKind look;
    double speed;
    int pierce;
    double hit_radius;
  };
  static constexpr Kind kSword{SkillLookKind::sword, 1400, 2, 26};
  static constexpr Kind kBlade{SkillLookKind::blade, 900, 100, 32};
  static constexpr Kind kBlackWave{SkillLookKind::black_wave, 700, 100, 70};
  static constexpr Kind kNurse{SkillLookKind::nurse, 1000, 0, 18};

  explicit SkillBullet(const Kind& kind);
  const Kind& kind() const { return kind_; }
  void init() override;

 private:
  Kind kind_;
};

std::unique_ptr<SkillBullet> build_sword_bullet();
std::unique_ptr<SkillBullet> build_blade_bullet();
std::unique_ptr<SkillBullet> build_black_wave();
std::unique_ptr<SkillBullet> build_nurse_bullet();

}  // namespace kel

/*
 * Turns a fixed Kind into a flying shot: the constructor takes size, look and speed from it, init
 * the pierce count, and each builder picks one Kind.
 */
#include "game/projectiles/skill_bullets.h"

#include "game/combat/combat_context.h"

namespace kel {

SkillBullet::SkillBullet(const Kind& kind) : Bullet(combat::spawn_name("SkillBullet")), kind_(kind) {
  // The sprite only turns the look; the look draws.
  add_parts(ShotSprite::Shape::disc, eng::Color{0, 0, 0, 0}, kind.hit_radius);
  // Drawn 1.3 times as large as it hits: the sword's hit radius of 26 gives a look of 33.8.
  sprite_->make_child<SkillLook>(kind.look, kind.hit_radius * 1.3);
  speed = kind.speed;
}

void SkillBullet::init() { set_pierce_count(kind_.pierce); }

std::unique_ptr<SkillBullet> build_sword_bullet() { return std::make_unique<SkillBullet>(SkillBullet::kSword); }
std::unique_ptr<SkillBullet> build_blade_bullet() { return std::make_unique<SkillBullet>(SkillBullet::kBlade); }
std::unique_ptr<SkillBullet> build_black_wave() { return std::make_unique<SkillBullet>(SkillBullet::kBlackWave); }
std::unique_ptr<SkillBullet> build_nurse_bullet() { return std::make_unique<SkillBullet>(SkillBullet::kNurse); }

}  // namespace kel

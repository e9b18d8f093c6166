/*
 * Turns the description of one shot into a projectile on the effect layer. The watch sees the
 * description first; then the projectile is made from its scene, set up, given its preset damage,
 * tied to on_end and handed to the layer. Its speed and the timed drop or return come last and act
 * on the placed node. A null result means that the scene gave no projectile or that the node was
 * not placed.
 */
#include "game/bosses/boss_shots.h"

#include <memory>

#include "engine/core/scene_registry.h"
#include "game/combat/combat_context.h"
#include "game/combat/fighter_base.h"
#include "game/core/gd.h"
#include "game/projectiles/enemy/ball_bullet.h"
#include "game/projectiles/enemy/bone_bullet02.h"
#include "game/projectiles/enemy/bone_grenade.h"
#include "game/projectiles/enemy/enemy_projectile_scenes.h"
#include "game/projectiles/enemy/enemy_range_base.h"
#include "game/projectiles/enemy/hand_grenade.h"
#include "game/projectiles/enemy/sewage_bomb.h"
#include "game/projectiles/enemy/sparkle.h"

namespace kel {

namespace {

ShotWatch& watch() {
  static ShotWatch w;
  return w;
}

// Reports the shot's end where it was, once.
template <class T, class Sig>
void report_end(T* shot, Sig& signal, const std::function<void(eng::Vec2)>& on_end) {
  if (!on_end) return;
  // Shared, because copies of the handler must see the same flag: a signal that fires twice still
  // reports one end.
  auto fired = std::make_shared<bool>(false);
  signal.connect([shot, on_end, fired](auto*) {
    if (*fired) return;
    *fired = true;
    on_end(shot->global_position());
  });
}

}  // namespace

void set_shot_watch(ShotWatch w) { watch() = std::move(w); }

eng::Node* launch_shot(BossShot shot) {
  shot.direction = shot.direction.normalized();
  // Called before the projectile is made, so the watch also sees shots that then come back as
  // null.
  if (watch()) watch()(shot);
  std::unique_ptr<EnemyRangeBase> p = instance_enemy_projectile(shot.scene);
  if (!p) return nullptr;
  FighterBase* actor = shot.actor;
  if (auto* b = dynamic_cast<BoneBullet02*>(p.get()); b && shot.target) b->target = *shot.target;
  if (auto* g = dynamic_cast<BoneGrenade*>(p.get())) {
    // Relies on the unit direction: from (100, 50) along (1, 0) with range 300 the target is (400,
    // 50).
    g->target = shot.position + shot.direction * shot.range;
    g->setup(actor, shot.direction, shot.position, shot.range, shot.kind);
  } else {
    p->setup(actor, shot.direction, shot.position, shot.range, shot.kind, shot.damage_const_rate);
  }
  p->use_damage_ratio = true;
  p->damage_const_rate = shot.damage_const_rate;
  if (shot.scale != 1.0) p->set_scale({shot.scale, shot.scale});
  // The preset damage: the thrower's own, so the shot still hurts once the thrower is gone.
  const double preset = actor ? actor->damage_value : 0.0;
  p->set_damage_value(preset);
  // The end signal differs by type, hence the casts. For Sparkle, and for a type without a branch
  // here, on_end is never called.
  if (auto* s = dynamic_cast<SewageBomb*>(p.get())) {
    s->damage_value = preset;
    report_end(s, s->explosion, shot.on_end);
  } else if (auto* h = dynamic_cast<HandGrenade*>(p.get())) {
    report_end(h, h->explosion, shot.on_end);
  } else if (auto* b = dynamic_cast<BoneBullet02*>(p.get())) {
    report_end(b, b->target_reached, shot.on_end);
  } else if (auto* ball = dynamic_cast<BallBullet*>(p.get())) {
    report_end(ball, ball->target_position_arrived, shot.on_end);
  } else if (auto* sp = dynamic_cast<Sparkle*>(p.get())) {
    sp->damage_value = preset;
  }
  EnemyRangeBase* placed = shot.deferred ? add_to_layer_deferred(std::move(p)) : nullptr;
  if (!shot.deferred) {
    // Without a layer the projectile is destroyed on return, as p still owns it.
    eng::Node* layer = combat::effect_layer();
    if (!layer) return nullptr;
    placed = layer->add_child(std::move(p));
  }
  if (!placed) return nullptr;
  if (shot.speed > 0) placed->speed = shot.speed;
  if (Gd* g = gd_if_any()) {
    eng::NodeRef<EnemyRangeBase> ref(placed);
    if (shot.fall_after > 0) {
      // Bound to the placed node and given in ms: 1.5 s becomes 1500. A projectile of another type
      // fails the cast and nothing happens.
      g->timer.set_timeout(shot.fall_after * 1000.0, placed, [ref] {
        if (auto* x = dynamic_cast<BoneGrenade*>(ref.get())) x->fall_down();
      });
    }
    if (shot.return_after > 0) {
      g->timer.set_timeout(shot.return_after * 1000.0, placed, [ref] {
        if (auto* x = dynamic_cast<BallBullet*>(ref.get())) x->should_return_back = true;
      });
    }
  }
  return placed;
}

}  // namespace kel

/*
 * Builds a circular hitbox, arms it in _ready and lays a buff area of the same shape at the same
 * place. The caster, damage and duration must be set before the node enters the tree, since _ready
 * reads them for the timer, the hitbox and the buff host. After that age_ drives only the fade;
 * the timer frees the node.
 */
#include "game/projectiles/enemy/nuclear_sewage.h"

#include <algorithm>

#include "engine/core/rng.h"
#include "engine/physics/collision_object_2d.h"
#include "engine/render/canvas.h"
#include "game/combat/hitbox.h"
#include "game/core/gd.h"
#include "game/projectiles/buff_area.h"
#include "game/projectiles/enemy/enemy_range_base.h"

namespace kel {

namespace {
// More damage and more speed for the monsters in the puddle.
const std::vector<std::string> kPuddleBuffs = {"b-map-100003", "b-map-100004"};
}  // namespace

NuclearSewage::NuclearSewage() : eng::Node2D("NuclearSewage") {
  auto box = std::make_unique<Hitbox>("Hitbox", HitSide::enemy);
  box->make_child<eng::CollisionShape2D>("CollisionShape2D", eng::CircleShape2D{kRadius});
  hitbox_ = add_child(std::move(box));
}

void NuclearSewage::setup(FighterBase* actor, eng::Vec2 pos) {
  _actor = eng::NodeRef<FighterBase>(actor);
  set_global_position(pos);
  _damage_type = DamageEventType::ENEMY_SKILL_DAMAGE;
}

void NuclearSewage::_ready() {
  if (!seeds.empty()) {
    // Both ends of the range are inclusive, hence size - 1; an empty list would give 0 to -1, so
    // it skips the draw and keeps the preset seed.
    seed = seeds[static_cast<size_t>(eng::global_rng().randi_range(0, static_cast<int64_t>(seeds.size()) - 1))];
  }
  // In milliseconds: the default 6 s gives 6100.
  if (Gd* g = gd_if_any()) g->timer.set_timeout(duration * 1000.0 + 100.0, this, [this] { queue_free(); });
  FighterBase* a = _actor.get();
  hitbox_->setup({.fighter_entity_id = a ? a->entity_id : eng::kNoEntity,
                  .damage_type = "melee_damage",
                  .damage_event_type = _damage_type,
                  .damage_const_rate = damage_const_rate,
                  .damage_value = damage_value});
  // Passes the stored id, not the actor's, so it does not depend on the actor still existing.
  add_buff_host(entity_id);
}

void NuclearSewage::add_buff_host(eng::EntityId atker) {
  std::unique_ptr<EnemyBuffHost> host = build_enemy_buff_host();
  host->setup(global_position(), atker, duration, kPuddleBuffs);
  host->set_hitbox_scale(1.0);
  const eng::Shape2D shape = hitbox_->find_child_of_type<eng::CollisionShape2D>(false)->shape();
  // The handler holds a raw pointer because ownership of the host moves away below, and its own
  // copy of the shape, so it needs nothing from this puddle when it runs.
  host->ready.connect(host.get(), [h = host.get(), shape] {
    if (eng::CollisionShape2D* s = h->hitbox_collis()) s->set_shape(shape);
  });
  add_to_layer_deferred(std::move(host));
}

void NuclearSewage::_physics_process(double delta) {
  age_ += delta;
  // The colour's alpha is only ever lowered over the last second.
  const double fade_from = duration - kFade;
  if (age_ > fade_from) {
    // With a duration of 6, fading starts at 5; at age 5.5 the result is 0.5.
    const auto a = static_cast<float>(std::clamp(1.0 - (age_ - fade_from) / kFade, 0.0, 1.0));
    fg_col.a = std::min(fg_col.a, a);
  }
}

void NuclearSewage::_draw(eng::Canvas& c) {
  c.draw_circle({0, 0}, kRadius, fg_col.with_alpha(fg_col.a * 0.45f));
  // A few blotches placed by the seed, so two puddles side by side differ.
  for (int i = 0; i < 3; ++i) {
    const double ang = seed * 0.7 + i * 2.1;
    // Centres lie 49.5 px out and the blotches are 27.5 px in radius, so they reach 77 px and stay
    // inside the 110 px patch.
    const eng::Vec2 at = eng::Vec2{std::cos(ang), std::sin(ang)} * (kRadius * 0.45);
    c.draw_circle(at, kRadius * 0.25, fg_col.with_alpha(fg_col.a * 0.35f));
  }
}

}  // namespace kel

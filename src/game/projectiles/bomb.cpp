/*
 * Drives a blast from one clock: the age decides when the `bomb_buff` hook starts and when the
 * hitbox goes off, while the end of the animation destroys the node. `setup` builds the entity
 * before the node enters the tree, and `_ready` fills the hitbox from it, calls `init` and starts
 * the animation. The derived blasts change only their colour and the hooks they need.
 */
#include "game/projectiles/bomb.h"

#include "engine/anim/animation_player.h"
#include "engine/core/scene_registry.h"
#include "engine/physics/shape_2d.h"
#include "game/combat/combat_context.h"
#include "game/combat/hitbox.h"
#include "game/core/music_res.h"
#include "game/core/services.h"
#include "game/projectiles/buff_area.h"
#include "game/view/follower_looks.h"

namespace kel {

namespace {

void play_sound(const char* name) {
  if (Services* s = services_if_any()) s->music_res().ui_sound_play(name);
}

}  // namespace

// --- Bomb

Bomb::Bomb() : StrikeNode(combat::spawn_name("Bomb")) {
  look_ = make_child<AreaRing>(kRadius, eng::Color::hex(0xff9b3d));
  add_hitbox(eng::CircleShape2D{kRadius});
  player_ = make_child<eng::AnimationPlayer>("AnimationPlayer");
  player_->set_process_callback(eng::AnimationProcess::Physics);
  player_->create_animation("default", kAnimationLength);
}

void Bomb::setup(eng::Vec2 position, eng::EntityId attacker, const std::string& damage_type, double damage_rate) {
  set_global_position(position);
  damage_const_rate = damage_rate;
  make_entity(std::make_unique<C_Bullet>(0.0, eng::Vec2{}, attacker, eng::kNoEntity, 0.0, damage_type));
}

void Bomb::sound() { play_sound("sound_bomb"); }

void Bomb::_ready() {
  setup_hitbox_from_record(DamageEventType::EXTEND_DAMAGE);
  // The order matters: the record fills the hitbox first, the rate is then set on top, and `init`
  // comes last so that a derived blast has the final word.
  hitbox_->desc.damage_const_rate = damage_const_rate;
  init();
  player_->animation_finished.connect(this, [this](const std::string&) { _destroy(); });
  player_->play("default");
  sound();
}

void Bomb::_physics_process(double delta) {
  if (destroyed) return;
  age_ns += eng::to_nanos(delta);
  if (look_) look_->strength = 1.0 - delta_sum() / kAnimationLength;
  if (age_ns > eng::to_nanos(bomb_buff_time)) bomb_buff();
  // The hook may just have destroyed the blast, as the one in `BuffBomb` does, so the state is
  // tested again before the hitbox is touched. With the default times the hitbox goes off at 0.5 s
  // and the last 0.1 s of the animation strikes nobody.
  if (destroyed) return;
  if (age_ns > eng::to_nanos(alive_time) && !hitbox_->disabled()) hitbox_->set_disabled(true);
}

// --- BuffBomb

BuffBomb::BuffBomb() {
  if (look_) look_->color = eng::Color::hex(0x8bd346);
}

void BuffBomb::sound() { play_sound("sound_mushroom_bomb"); }

// Destroys the blast even when `buffs` is empty, so this runs once although the base calls it
// every frame. An id listed twice leaves two pools, each lasting 0.5 s.
void BuffBomb::bomb_buff() {
  for (const std::string& id : buffs) {
    if (id != "b_poison") continue;
    C_Bullet* b = bullet();
    std::unique_ptr<PoisonPool> pool = build_poison_pool();
    pool->set_visible(false);
    pool->setup(global_position(), b ? b->from_attr_entity_id : eng::kNoEntity, 0.5, {id}, "poison");
    pool->const_prob_rate = buff_const_prob_rate;
    place_or_end(combat::effect_layer(), std::move(pool));
  }
  _destroy();
}

// --- BloodBomb

BloodBomb::BloodBomb() {
  if (look_) look_->color = eng::Color::hex(0xc0142b);
}

// The value is read only here, so a `set_damage_v` after `_ready` no longer reaches the hitbox.
void BloodBomb::init() { hitbox_->desc.damage_value = damage_v; }

// --- scenes

std::unique_ptr<BuffBomb> build_buff_bomb() { return std::make_unique<BuffBomb>(); }
std::unique_ptr<BloodBomb> build_blood_bomb() { return std::make_unique<BloodBomb>(); }

void register_bomb_scenes(eng::SceneRegistry& reg) {
  reg.add("projectiles/bomb/bomb", [] { return std::make_unique<Bomb>(); });
  reg.add("projectiles/bomb/buff_bomb", [] { return build_buff_bomb(); });
  reg.add("projectiles/blood_bag/blood_bomb", [] { return build_blood_bomb(); });
}

}  // namespace kel

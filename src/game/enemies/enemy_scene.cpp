/*
 * Assembles a monster's node tree in code. assemble_enemy creates the shapes, skeleton, players,
 * boxes, navigation and labels, collects pointers to them in Enemy::Parts and hands these over at
 * the end with set_parts. The look node gets references to the same players, so it can draw what
 * they are playing. add_angry_node and add_bomb_node attach the extras that only some kinds need.
 */
#include "game/enemies/enemy_scene.h"

#include <map>

#include "engine/anim/animation_player.h"
#include "engine/anim/skeleton_library.h"
#include "engine/core/timer.h"
#include "engine/nav/navigation_agent_2d.h"
#include "engine/physics/collision_object_2d.h"
#include "game/combat/collision_layers.h"
#include "game/combat/hitbox.h"
#include "game/combat/hurtbox.h"
#include "game/enemies/enemy_base.h"
#include "game/view/placeholders.h"

namespace kel {

namespace {

// Offsets from the monster's origin. The body shape, its hitbox and the bomb sit on kBodyCentre;
// the hurtbox and the aim marker sit on kAim, 5 px away.
constexpr eng::Vec2 kBodyCentre{0, -40};
constexpr eng::Vec2 kAim{0, -45};
constexpr double kTagHeight = -125.0;
constexpr double kArrive = 40.0;
// The bombers' blast: its hitbox is on for the first part of it.
constexpr double kBombLength = 0.6;
constexpr double kBombStrike = 0.3;

// The monster skeleton in a kind's colour: one copy per colour, made once.
std::shared_ptr<const eng::SkeletonData> skeleton_in(eng::Color colour) {
  struct Entry {
    // Held weakly, so the cache does not keep a skeleton alive that the library has dropped.
    std::weak_ptr<const eng::SkeletonData> source;
    std::shared_ptr<const eng::SkeletonData> copy;
  };
  static std::map<uint32_t, Entry> cache;
  std::shared_ptr<const eng::SkeletonData> src = eng::skeleton_library().find("monster");
  if (!src) return nullptr;
  // Packs the four channels into one number, so equal colours share an entry: d8, b2, 5a with
  // alpha ff gives 0xd8b25aff.
  const uint32_t key = (uint32_t{colour.r8()} << 24) | (uint32_t{colour.g8()} << 16) | (uint32_t{colour.b8()} << 8) |
                       colour.a8();
  Entry& e = cache[key];
  // True for a new, empty entry and also when the library now holds a different skeleton, so a
  // colour never keeps a copy of outdated data.
  if (!e.copy || e.source.lock() != src) {
    // The colour is set on a copy, because the library's skeleton is shared by the other kinds.
    auto copy = std::make_shared<eng::SkeletonData>(*src);
    copy->color = colour;
    e.copy = std::move(copy);
    e.source = src;
  }
  return e.copy;
}

// Creates a player with the given animations, all of one loop mode, that costs nothing per frame
// until one of them starts.
eng::AnimationPlayer* player_with(eng::Node& parent, const std::string& name,
                                  std::initializer_list<std::pair<const char*, double>> anims,
                                  eng::LoopMode loop = eng::LoopMode::None) {
  auto* p = parent.make_child<eng::AnimationPlayer>(name);
  for (const auto& [a, len] : anims) p->create_animation(a, len, loop);
  // They advance on the process step, and only while they play: most of the time a
  // monster's flashes and effects are idle, and a crowd of them would be walked for nothing.
  p->set_physics_process(false);
  p->set_process(false);
  p->animation_started.connect(p, [p](const std::string&) { p->set_process(true); });
  p->animation_finished.connect(p, [p](const std::string&) {
    // Another listener may have started the next animation by now; switching off then would freeze
    // it.
    if (!p->is_playing()) p->set_process(false);
  });
  return p;
}

// The owner is set first, because a unique name is registered within the owner.
void make_unique_in(eng::Node* node, eng::Node* owner) {
  node->set_owner(owner);
  node->set_unique_name_in_owner(true);
}

// The frame player of a frame-animated kind: the idle/run loops, the entrance, the hurt
// and death, and the attack whose strike calls the monster back.
eng::AnimationPlayer* frame_player(Enemy& e) {
  auto* p = e.make_child<eng::AnimationPlayer>("ActionPlayer");
  p->set_physics_process(false);
  p->create_animation("appear", 0.8);
  p->create_animation("run", 0.6, eng::LoopMode::Linear);
  p->create_animation("idle", 1.0, eng::LoopMode::Linear);
  p->create_animation("hurt", 0.3);
  p->create_animation("die", 0.8);
  // The chargers' wind-up and dash.
  p->create_animation("xuli", 0.8);
  p->create_animation("run_fast", 0.4, eng::LoopMode::Linear);
  // A reference instead of a raw pointer, so the strike finds null, not a dangling monster, if the
  // monster is gone.
  eng::NodeRef<Enemy> ref(&e);
  p->create_animation("attack", 0.6).method_key(0.3, [ref] {
    // The strike falls halfway through the 0.6 s attack and reaches EnemyFrame kinds only; for
    // others the cast gives null.
    if (auto* f = dynamic_cast<EnemyFrame*>(ref.get())) f->_handle_attack_anim();
  });
  return p;
}

}  // namespace

eng::SkeletonSprite* add_angry_node(Enemy& e) {
  auto* a = e.make_child<eng::SkeletonSprite>("AngryNode");
  a->set_skeleton_data_res("angry");
  a->set_position({0, kTagHeight + 30});
  // Hidden until show_angry turns it on.
  a->set_visible(false);
  make_unique_in(a, &e);
  return a;
}

void show_angry(eng::SkeletonSprite* angry, bool on) {
  if (!angry) return;
  angry->set_visible(on);
  if (on) {
    angry->set_animation(0, "angry", true);
  } else {
    // Empties the track with no mix time, so the old pose does not linger for the next showing.
    angry->set_empty_animation(0, 0.0);
  }
}

// Builds the blast as a child of the monster: a circular hitbox, a player whose "bomb" animation
// switches it, and the look that follows the player. The caller keeps the returned pointers; the
// tree owns the nodes.
BombParts add_bomb_node(Enemy& e, double radius) {
  BombParts b;
  b.node = e.make_child<eng::Node2D>("Bomb");
  b.node->set_position(kBodyCentre);
  auto hit = std::make_unique<Hitbox>("Hitbox", HitSide::enemy);
  hit->make_child<eng::CollisionShape2D>("Shape", eng::CircleShape2D{radius});
  // Starts disabled, so the circle hurts nobody until "bomb" plays.
  hit->set_disabled(true);
  b.hitbox = b.node->add_child(std::move(hit));
  b.player = b.node->make_child<eng::AnimationPlayer>("AnimationPlayer");
  eng::NodeRef<Hitbox> box(b.hitbox);
  eng::Animation& a = b.player->create_animation("bomb", kBombLength);
  a.method_key(0.0, [box] {
    if (Hitbox* h = box.get()) h->set_disabled(false);
  });
  // On from 0 to 0.3 s; the other 0.3 s of the animation are only for show.
  a.method_key(kBombStrike, [box] {
    if (Hitbox* h = box.get()) h->set_disabled(true);
  });
  auto* look = b.node->make_child<BlastLook>(radius);
  look->player = eng::NodeRef<eng::AnimationPlayer>(b.player);
  return b;
}

std::string enemy_scene_path(std::int64_t id) {
  const std::string s = std::to_string(id);
  // The id names both folder and file: 1301 gives "entities/enemy/1301/1301".
  return "entities/enemy/" + s + "/" + s;
}

// Expects a freshly made monster whose use_frames is already set, since that flag decides which
// nodes are built. The nodes become children of e, and Parts holds plain pointers to them.
void assemble_enemy(Enemy& e, std::int64_t id, const EnemyStyle& style, const EnemyBody& body) {
  Enemy::Parts parts;
  parts.body_shape = e.make_child<eng::CollisionShape2D>("CollisionShape2D", eng::CircleShape2D{body.body_radius});
  parts.body_shape->set_position(kBodyCentre);

  auto* skel = e.make_child<eng::SkeletonSprite>("SkeletonSprite");
  skel->set_physics_process(false);  // it advances on the process step
  if (auto data = skeleton_in(style.fill)) {
    skel->set_skeleton_data(std::move(data), "monster/" + std::to_string(id));
  } else {
    // Without a coloured copy it asks for the "monster" skeleton by name, and the fill colour is
    // not applied to it.
    skel->set_skeleton_data_res("monster");
  }
  make_unique_in(skel, &e);
  parts.skeleton = skel;
  parts.animation_now = player_with(*skel, "AnimationNow", {{"heal", 0.3}});
  parts.hurt_animation = player_with(*skel, "HurtAnimation", {{"default", 0.15}});
  // These loop, unlike the heal and hurt flashes, so an overlay runs until something stops it.
  parts.color_animation = player_with(*skel, "ColorAnimation", {{"color", 0.6}, {"buff", 0.6}, {"slow", 0.6}},
                                      eng::LoopMode::Linear);

  if (e.use_frames) {
    auto* sprite = e.make_child<eng::Node2D>("ActionSprite");
    make_unique_in(sprite, &e);
    parts.action_sprite = sprite;
    parts.action_player = frame_player(e);
    make_unique_in(parts.action_player, &e);
  }

  // A frame-drawn monster carries its look under the action sprite, so the look moves with it;
  // otherwise it hangs on the monster itself. The cast gives both branches one type.
  auto* look = (parts.action_sprite ? static_cast<eng::Node*>(parts.action_sprite) : &e)
                   ->make_child<EnemyLook>(style);
  parts.look = look;
  look->skeleton = eng::NodeRef<eng::SkeletonSprite>(skel);
  look->hurt = eng::NodeRef<eng::AnimationPlayer>(parts.hurt_animation);
  look->heal = eng::NodeRef<eng::AnimationPlayer>(parts.animation_now);
  look->overlay = eng::NodeRef<eng::AnimationPlayer>(parts.color_animation);
  if (parts.action_player) look->frames = eng::NodeRef<eng::AnimationPlayer>(parts.action_player);

  auto* buff_pos = e.make_child<eng::Node2D>("BuffPos");
  // Works out at 165 px above the origin, 40 above the tag; the two icons stand 18 px to either
  // side.
  buff_pos->set_position({0, kTagHeight - 40});
  parts.buff_poison = buff_pos->make_child<BuffIcon>("buff_poison", eng::Color{0.4f, 0.9f, 0.3f}, "毒");
  parts.buff_poison->set_position({-18, 0});
  parts.buff_poison->set_visible(false);
  parts.buff_coin = buff_pos->make_child<BuffIcon>("buff_coin", eng::Color{0.98f, 0.8f, 0.2f}, "$");
  parts.buff_coin->set_position({18, 0});
  parts.buff_coin->set_visible(false);

  auto hit = std::make_unique<Hitbox>("Hitbox", HitSide::enemy);
  // Reaches 4 px beyond the body shape, so touching bodies overlap the hitbox: a body radius of 34
  // gives 38.
  hit->make_child<eng::CollisionShape2D>("Shape", eng::CircleShape2D{body.body_radius + 4});
  hit->set_position(kBodyCentre);
  parts.hitbox = e.add_child(std::move(hit));
  auto hurt = std::make_unique<Hurtbox>("Hurtbox", false);
  // Has a radius of its own, so a kind can be easier or harder to hit without changing how it
  // collides.
  hurt->make_child<eng::CollisionShape2D>("Shape", eng::CircleShape2D{body.hurt_radius});
  hurt->set_position(kAim);
  parts.hurtbox = e.add_child(std::move(hurt));

  parts.agent = e.make_child<eng::NavigationAgent2D>("NavigationAgent2D");
  parts.agent->set_avoidance_enabled(true);
  parts.agent->set_neighbor_distance(body.agent_neighbor_distance);
  // Close enough to touch the hero: the chasers stop there instead of piling on its centre.
  parts.agent->set_target_desired_distance(kArrive);
  parts.timer = e.make_child<eng::Timer>("Timer");
  parts.timer->set_wait_time(Enemy::kRetargetPeriod);
  parts.timer->set_physics_callback(true);
  // The timer ticks on the physics step, so its process step has nothing to do.
  parts.timer->set_process(false);

  auto* tag = e.make_child<FighterTag>(std::to_string(id), "HpProgressBar");
  tag->set_position({0, kTagHeight});
  tag->fighter = eng::NodeRef<eng::Node>(&e);
  tag->font_size = 20;
  tag->bar_width = 80.0;
  make_unique_in(tag, &e);
  // An elite's plate and labels, shown by its affix.
  auto* plate = e.make_child<TagPlate>("AffixBg");
  plate->set_position({0, kTagHeight - 30});
  plate->hide();
  // The plate was added after the tag; this moves it to the tag's place, so the tag and its label
  // come later in the child order.
  e.move_child(plate, tag->index_in_parent());
  auto* label = tag->make_child<TagText>("AffixLabel");
  label->set_position({0, -50});
  label->hide();

  auto* effects = e.make_child<eng::Node2D>("Effect");
  parts.poison_hit_effect = player_with(*effects, "poison_hit_effect", {{"base", 0.3}});
  parts.range_hit_effect = player_with(*effects, "RangeHitEffect", {{"base", 0.2}});
  parts.melee_hit_effect = player_with(*effects, "melee_hit_effect", {{"base", 0.25}});
  // Linked only now, because the effect players did not exist when the look's other references
  // were set.
  look->poison_effect = eng::NodeRef<eng::AnimationPlayer>(parts.poison_hit_effect);
  look->ranged_effect = eng::NodeRef<eng::AnimationPlayer>(parts.range_hit_effect);
  look->melee_effect = eng::NodeRef<eng::AnimationPlayer>(parts.melee_hit_effect);

  auto* aim = e.make_child<eng::Node2D>("AimMarker");
  aim->set_position(kAim);
  make_unique_in(aim, &e);
  // Comes last: the pointers must all be filled in before the monster receives them.
  e.set_parts(parts);
}

}  // namespace kel

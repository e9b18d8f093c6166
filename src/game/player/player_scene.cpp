/*
 * Assembles the hero's node tree in code and registers one factory for each of the four skeletons.
 * Nodes are owned by their parents; Parts only gathers raw pointers on the way, and set_parts
 * hands them to the player once the tree is complete. The skeleton has to exist before the
 * animations, whose keys refer to it, and the animation player before the state machine that
 * drives it.
 */
#include "game/player/player_scene.h"

#include "engine/anim/animation_player.h"
#include "engine/anim/animation_state_machine.h"
#include "engine/core/scene_registry.h"
#include "engine/physics/area_2d.h"
#include "engine/physics/collision_object_2d.h"
#include "game/combat/collision_layers.h"
#include "game/combat/hurtbox.h"
#include "game/player/player.h"
#include "game/player/skin_service.h"
#include "game/view/gold_display.h"
#include "game/view/placeholders.h"

namespace kel {

namespace {

// Where the placeholder hero's parts sit (its origin is between the feet).
constexpr eng::Vec2 kBodyCentre{0, -30};
// Around the centre at y -30 this circle spans y -58 to -2, so it ends just above the origin at
// the feet.
constexpr double kBodyRadius = 28.0;
constexpr eng::Vec2 kHurtCentre{0, -60};
// Around y -60 this spans y -100 to -20, higher and wider than the body's circle.
constexpr double kHurtRadius = 40.0;
constexpr double kCollectRadius = 150.0;

// An animation of the player whose one key starts the skeleton's animation of that name.
void add_skeleton_animation(eng::AnimationPlayer& player, eng::SkeletonSprite* skel, const std::string& name,
                            bool loop) {
  eng::Animation& a = player.create_animation(name, 0.1);
  eng::NodeRef<eng::SkeletonSprite> ref(skel);
  // The callback outlives this function, so it copies the name and holds a NodeRef, which makes
  // the key do nothing once the sprite is gone. Looping is passed on to the skeleton's own track.
  a.method_key(0.0, [ref, name, loop] {
    if (eng::SkeletonSprite* s = ref.get()) s->set_animation(0, name, loop);
  });
}

}  // namespace

std::unique_ptr<Player> build_player(const std::string& skeleton, const std::string& tag) {
  auto p = std::make_unique<Player>();
  Player::Parts parts;

  parts.body_shape = p->make_child<eng::CollisionShape2D>("CollisionShape2D", eng::CircleShape2D{kBodyRadius});
  parts.body_shape->set_position(kBodyCentre);

  // Behind the figure: the flag.
  parts.behinds = p->make_child<eng::Node2D>("Behinds");
  parts.behinds->make_child<SkinAttachment>("Flag", "body");

  parts.skeleton = p->make_child<eng::SkeletonSprite>("SkeletonSprite");
  parts.skeleton->set_skeleton_data_res(skeleton);
  auto hurt = std::make_unique<Hurtbox>("Hurtbox", true);
  hurt->make_child<eng::CollisionShape2D>("Shape", eng::CircleShape2D{kHurtRadius});
  hurt->set_position(kHurtCentre);
  // The hurtbox sits under the sprite and so takes on its mirroring; its centre has x 0, so
  // turning does not shift it. The pointer comes from add_child because `hurt` is empty after the
  // move.
  parts.hurtbox = parts.skeleton->add_child(std::move(hurt));

  parts.skin_attachments = p->make_child<eng::Node2D>("SkinAttachments");
  // Shoes are one slot of a suit but two nodes here, one riding on each foot bone.
  const std::pair<const char*, const char*> slots[] = {{"Cap", "head"},     {"Cloth", "body"},   {"Glass", "head"},
                                                       {"Shoel", "foot_l"}, {"Shoer", "foot_r"}, {"Waist", "body"},
                                                       {"Beard", "head"}};
  for (const auto& [name, bone] : slots) parts.skin_attachments->make_child<SkinAttachment>(name, bone);

  parts.gun_mark_l = p->make_child<eng::Node2D>("GunMarkL");
  parts.gun_mark_r = p->make_child<eng::Node2D>("GunMarkR");
  // The unique name is kept in the owner's scope, so the owner is set before the name is marked
  // unique.
  parts.gun_mark_l->set_owner(p.get());
  parts.gun_mark_r->set_owner(p.get());
  parts.gun_mark_l->set_unique_name_in_owner(true);
  parts.gun_mark_r->set_unique_name_in_owner(true);

  parts.animation_player = p->make_child<eng::AnimationPlayer>("AnimationPlayer");
  add_skeleton_animation(*parts.animation_player, parts.skeleton, "idle", true);
  add_skeleton_animation(*parts.animation_player, parts.skeleton, "walk", true);
  add_skeleton_animation(*parts.animation_player, parts.skeleton, "attack", false);
  add_skeleton_animation(*parts.animation_player, parts.skeleton, "hurt", false);
  add_skeleton_animation(*parts.animation_player, parts.skeleton, "die", false);
  parts.animation_tree = p->make_child<eng::AnimationStateMachine>("AnimationTree");
  parts.animation_tree->set_animation_player(parts.animation_player);
  // Both ends play the same animation because the facing comes from mirroring the sprite; the
  // positions -1 and 1 are the values of the hero's blend_direction.
  parts.animation_tree->add_blend_space_1d("idle", {{-1.0, "idle"}, {1.0, "idle"}});
  parts.animation_tree->add_blend_space_1d("walk", {{-1.0, "walk"}, {1.0, "walk"}});
  parts.animation_tree->add_state("attack", "attack");
  parts.animation_tree->set_active(false);  // the hero switches it on when it is ready

  auto* tag_node = p->make_child<FighterTag>(tag);
  tag_node->set_position({0, -160});
  // A NodeRef rather than an owning pointer, since the tag is itself a child of the player.
  tag_node->fighter = eng::NodeRef<eng::Node>(p.get());
  tag_node->label_color = eng::Color::hex(0x9fd3ff);

  parts.gold_display = p->make_child<GoldDisplay>();
  parts.gold_display->set_position({0, -215});

  auto collect = std::make_unique<eng::Area2D>("CollectDetector");
  parts.collector_shape = collect->make_child<eng::CollisionShape2D>("Shape", eng::CircleShape2D{kCollectRadius});
  collect->set_position(kBodyCentre);
  // With no layer and monitorable off, other areas do not detect this one; it only looks for
  // pickups itself.
  collect->set_collision_layer(0);
  collect->set_collision_mask(CollisionLayer::PICKUP);
  collect->set_monitorable(false);
  parts.collect_detector = p->add_child(std::move(collect));

  parts.tips_position = p->make_child<eng::Node2D>("TipsPosition");
  parts.tips_position->set_position({0, -190});
  p->make_child<eng::Node2D>("AimMarker")->set_position(kHurtCentre);

  // Comes after the last child is added, so the player receives all its parts in one go.
  p->set_parts(parts);
  return p;
}

void register_player_scenes(eng::SceneRegistry& reg) {
  for (const char* skel : {"player_01", "player_02", "player_03", "player_04"}) {
    const std::string name = skel;
    // substr(7) cuts "player_", so "player_01" gives the key "entities/player/player_01". The
    // factory runs later and therefore holds its own copy of the full name, which is also the
    // skeleton's.
    reg.add("entities/player/player_" + name.substr(7), [name] { return build_player(name); });
  }
}

}  // namespace kel

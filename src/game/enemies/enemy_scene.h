// How a monster scene is put together: the nodes every monster has, with the names its
// code and the hit resolution look for, made under a monster node of its kind's class.
// Its parts: the body's shape; the skeletal sprite (%SkeletonSprite, the "monster"
// skeleton in the kind's colour) with the players AnimationNow (heal flash), HurtAnimation
// (hurt flash) and ColorAnimation (status overlays) under it; the look (colour, outline,
// flashes, sparks); the head icons BuffPos/buff_poison and BuffPos/buff_coin; the body
// Hitbox and the Hurtbox; the navigation agent with avoidance; the retarget Timer; the id
// tag with the hit-point bar (%HpProgressBar); the hit-effect players under Effect; the aim
// marker (%AimMarker). Frame-animated kinds add %ActionSprite and %ActionPlayer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/enemies/enemy.h"
#include "game/view/enemy_look.h"

namespace eng {
class AnimationPlayer;
}

namespace kel {

class Hitbox;

// The monster's size in the scene (the placeholder figure's).
struct EnemyBody {
  double body_radius = 30.0;  // the body shape (walls) and the hitbox
  double hurt_radius = 40.0;  // where shots hit it
  double agent_neighbor_distance = 260.0;
};

// Builds the common parts under `e` (a fresh node of the kind's class).
void assemble_enemy(Enemy& e, std::int64_t id, const EnemyStyle& style, const EnemyBody& body = {});

template <class T>
std::unique_ptr<T> build_enemy(std::int64_t id, const EnemyStyle& style, const EnemyBody& body = {}) {
  auto e = std::make_unique<T>();
  assemble_enemy(*e, id, style, body);
  return e;
}

// %AngryNode: the small skeletal mark over the head that loops "angry" on its own track 0
// while the monster is warned; hidden otherwise.
eng::SkeletonSprite* add_angry_node(Enemy& e);
void show_angry(eng::SkeletonSprite* angry, bool on);

// $Bomb: the bombers' blast, a node with its Hitbox and an animation player whose "bomb"
// switches the hitbox on at its start and off again once the blast is over.
struct BombParts {
  eng::Node2D* node = nullptr;
  Hitbox* hitbox = nullptr;
  eng::AnimationPlayer* player = nullptr;
};
BombParts add_bomb_node(Enemy& e, double radius);

// The scene path of a monster id: "entities/enemy/<id>/<id>".
std::string enemy_scene_path(std::int64_t id);

}  // namespace kel

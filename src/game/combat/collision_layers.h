// Collision layers of the fight. Hurtboxes watch the hitbox layer of the other side;
// hitboxes only need to be seen, so they do not watch anything themselves (cheaper overlap
// passes with hundreds of shots on screen).
#pragma once

#include <cstdint>

namespace kel::CollisionLayer {

constexpr uint32_t WALL = 1u << 0;
constexpr uint32_t PLAYER_BODY = 1u << 1;
constexpr uint32_t ENEMY_BODY = 1u << 2;
constexpr uint32_t PLAYER_HURTBOX = 1u << 3;
constexpr uint32_t ENEMY_HURTBOX = 1u << 4;
// Boxes of the player's side: weapons, skills, followers; they reach monsters.
constexpr uint32_t PLAYER_HITBOX = 1u << 5;
// Boxes of the monsters' side: bodies, projectiles, explosions, fires; they reach the hero.
constexpr uint32_t ENEMY_HITBOX = 1u << 6;
constexpr uint32_t PICKUP = 1u << 7;

}  // namespace kel::CollisionLayer

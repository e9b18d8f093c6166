// Physics module: collision shapes, overlap areas with begin/end events, static and
// character bodies with swept slide movement, ray casts and world queries, one world per
// scene tree over a uniform grid broadphase. Top-down 2D: there is no gravity and no
// rigid-body dynamics; bodies move only when their own code moves them.
//
//   shape_2d.h            shape values (circle, rectangle, capsule, segment, convex polygon)
//   collision_object_2d.h layers and masks, CollisionShape2D
//   area_2d.h             Area2D and its overlap signals
//   physics_body_2d.h     StaticBody2D, CharacterBody2D (move_and_slide), collisions
//   ray_cast_2d.h         RayCast2D
//   physics_world.h       the world: stepping, events, queries
//   geometry.h, broadphase.h  the exact shape routines and the grid underneath
#pragma once

#include "engine/physics/area_2d.h"
#include "engine/physics/collision_object_2d.h"
#include "engine/physics/physics_body_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/ray_cast_2d.h"
#include "engine/physics/shape_2d.h"

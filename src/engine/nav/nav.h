// Navigation module: agents that find their way through a room and keep out of each
// other's way. One navigation world per scene tree holds the walkable region (a
// rectangle with optional convex obstacles, rasterised into a coarse grid) and the
// agents; it is stepped once per physics step.
//
//   navigation_agent_2d.h  the agent node: target, path queries, wanted and safe velocity
//   navigation_world.h     the world: membership, the step and its order, neighbours
//   nav_grid.h             the walkable region: clamping, line of sight, grid paths
//   orca.h                 reciprocal velocity obstacles and their linear program
//
// Paths and avoidance are written here rather than taken from a navigation-mesh library.
// The rooms are open walled rectangles with at most a few convex obstacles: the straight
// segment answers nearly every path query, and a coarse grid with A* covers the rest.
// Keeping bodies out of walls is the physics' job (they slide), so agents only need to
// avoid each other, which reciprocal velocity obstacles do well. A mesh builder and its
// crowd manager would add a baking step for every room, per-agent corridor upkeep and a
// fixed-size agent pool, and its own update order beside our physics step, without
// giving better paths in such rooms.
#pragma once

#include "engine/nav/nav_grid.h"
#include "engine/nav/navigation_agent_2d.h"
#include "engine/nav/navigation_world.h"

// The animation module: the AnimationPlayer with its animations and state machine, the
// skeletal sprite stand-in (data, library, sprite, bone and slot nodes) and the particle
// emitter. The game includes this header, or the single ones it needs.
#pragma once

#include "engine/anim/animation.h"
#include "engine/anim/animation_player.h"
#include "engine/anim/animation_state_machine.h"
#include "engine/anim/particles_2d.h"
#include "engine/anim/skeleton_bone_node.h"
#include "engine/anim/skeleton_data.h"
#include "engine/anim/skeleton_library.h"
#include "engine/anim/skeleton_sprite.h"

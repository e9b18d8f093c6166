// The buff handler families: every operation a buff row may name, grouped by what it does,
// one source file per family, each with its registration function. A new family is a new
// file here plus one line in register_builtin_handlers (handler_list.cpp).
#pragma once

#include <string_view>
#include <vector>

#include "game/tables/handler_names.h"

namespace kel {

class HandlerRegistry;

// The attribute set's own operations: reflected damage, the earthquake, the level-up
// choice panel, the stage-start hit-point cut, the chance heal, and damage over time.
void register_core_handlers(HandlerRegistry& reg);
// Attribute grants on a fighter and their removal.
void register_attribute_handlers(HandlerRegistry& reg);
// Casts, extra bullets, run counters, gold and experience, random strikes.
void register_shot_handlers(HandlerRegistry& reg);
// Buffs held by a weapon, on the weapon's own attributes.
void register_weapon_handlers(HandlerRegistry& reg);
// Buffs aimed at the hitting projectile ("p" rows).
void register_projectile_handlers(HandlerRegistry& reg);
// The followers the follower buffs make.
void register_follower_handlers(HandlerRegistry& reg);
// The skills that a weapon row's own buffs spawn (the katana's extra slash).
void register_weapon_skill_handlers(HandlerRegistry& reg);
// Skill effects put into the world: shots, rings, blasts, traps, auras, pools, strikes.
void register_skill_handlers(HandlerRegistry& reg);
// Rules: extra counts, marks, edits of another buff and of the run's tables.
void register_rule_handlers(HandlerRegistry& reg);

// Every family above, in that order. Registering twice replaces each handler by itself.
void register_builtin_handlers(HandlerRegistry& reg);

// A known handler name (tables/handler_names.h) on one of the receivers it may run on.
struct HandlerSlot {
  std::string_view name;
  HandlerReceiver on;
};
// The slots whose family is still to be written: a row naming one of them logs once and
// does nothing. The list only shrinks: a test fails when a slot on it gets registered, or
// when a known slot is neither registered nor on it.
const std::vector<HandlerSlot>& handlers_not_yet_built();

}  // namespace kel

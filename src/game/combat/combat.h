// The combat model. Every fighter, weapon and projectile is an entity of the services'
// registry; this module owns its component records, the attribute and buff engine with the
// handler registry, damage resolution between hitboxes and hurtboxes, the ticking systems
// and the fighter node base.
//
//   damage_event.h    DamageEvent and the kinds of hit and of hurtbox
//   c_bullet.h        C_Bullet, and the hook of a projectile's node
//   c_round_data.h    C_RoundData: the hero's run counters
//   player_attr.h     PlayerAttr, WeaponAttrRecord, DamageAttr
//   c_role_attr.h     C_RoleAttr: attributes, losses and heals
//   c_weapon.h        C_Weapon: a weapon's record and row
//   buff_data.h       BuffData: one live buff
//   c_buff.h          C_Buff: the buff store with its stacking rules
//   buff_handlers.h   the handler registry and its calling convention
//   buff_sys.h        the buff tick; regen_sys.h the regenerations; combat_systems.h their order
//   hitbox.h, hurtbox.h, battle_util.h   hits from overlap to damage event
//   fighter_base.h    FighterBase and the victim contract
//   explosion.h, fire_effect.h, attr_down_effect.h, earthquake_effect.h, heal_effect.h
//   service_ports.h   what the model asks of services built elsewhere
//   combat_context.h  how the model reaches the world it runs in
#pragma once

#include "game/combat/battle_util.h"
#include "game/combat/buff/buff_sys.h"
#include "game/combat/buff/c_buff.h"
#include "game/combat/buff/handler_registry.h"
#include "game/combat/c_bullet.h"
#include "game/combat/c_node.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/c_round_data.h"
#include "game/combat/c_weapon.h"
#include "game/combat/combat_systems.h"
#include "game/combat/damage_event.h"
#include "game/combat/fighter_base.h"
#include "game/combat/hitbox.h"
#include "game/combat/hurtbox.h"
#include "game/combat/regen_sys.h"

// The game's global signals. Model code emits, screens and the battle scene listen; by
// convention a listener asks the owning service again instead of trusting a payload.
#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/signal.h"

namespace eng {
class Node;
}

namespace kel {

// Each signal has one owner, the only code that emits it (named beside it); others that
// cause the change go through the owner. Where the owner is still to be written, the note
// names the class that will own it.
class EventBus {
 public:
  // Run lifecycle
  eng::Signal<> game_presave;          // the battle scene, at the end of a settlement
  eng::Signal<> game_reset;            // ChallengeService::reset_game
  eng::Signal<> game_restart;          // the run-leaving step of the settlement and pause popups
  eng::Signal<> game_over;             // the run-leaving step of the settlement and pause popups
  eng::Signal<> final_boss_game_over;  // the boss framework (and RowMonster, for a boss row without a scene), at a final boss's death

  // Player state shown by the screens
  eng::Signal<> hp_changed;          // C_RoleAttr (the beggar changes hit points through it)
  eng::Signal<> exp_changed;         // DataService::add_exp
  eng::Signal<int> level_changed;    // DataService::add_exp
  eng::Signal<> gold_changed;        // DataService (the run frame asks it after a bounty moves gold)
  eng::Signal<> role_attr_changed;   // C_RoleAttr (a level-up choice is applied through it)
  eng::Signal<> treasure_changed;    // DataService (items)
  eng::Signal<> wear_equip_changed;  // DataService (items)
  eng::Signal<std::vector<std::string>> role_skin_changed;  // SkinService::apply_skin
  // (text, kind): kind 0 purple, 1 red, 2 blue. EventBus::emit_took_buff, which every buff
  // grant that shows its text calls.
  eng::Signal<std::string, int> took_buff;
  eng::Signal<> need_choose_attr;          // the choose-attribute buff handler
  eng::Signal<double> room_scale_changed;  // the room-size buff handler
  eng::Signal<double> hide_info_node;      // the gate sign

  // Items, shop and non-player characters
  // (item id, the node that offered it): the picked-item offer, which dropped items and the
  // demon call.
  eng::Signal<std::string, eng::Node*> equip_picked;
  // The id of the item that found no slot; listeners read its catalogue entry. The popup
  // host's refusal, which its pick-up and shop popups call.
  eng::Signal<std::string> slot_occupied;
  eng::Signal<> refresh_shop;  // the popup host, when its shop popup closes
  eng::Signal<> demon_award;   // the popup host, when its pick-up popup closes

  // Bounty counters
  eng::Signal<int> kill_normal;     // C_RoundData
  eng::Signal<int> hurt_count;      // C_RoundData
  eng::Signal<int> begger_award;    // C_RoundData
  eng::Signal<int> wheel_award;     // C_RoundData
  eng::Signal<> reward_need_award;  // C_Reward

  // Combat and hazards
  eng::Signal<double> on_enemy_took_damage;  // the enemy base, on each hit it takes
  eng::Signal<eng::Vec2> oil_fire;           // EventBus::emit_oil_fire, where a fire starts

  void emit_took_buff(const std::string& text, int kind = 0) { took_buff.emit(text, kind); }
  void emit_oil_fire(eng::Vec2 at) { oil_fire.emit(at); }
};

}  // namespace kel

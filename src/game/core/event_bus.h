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

class EventBus {
 public:
  // Run lifecycle
  eng::Signal<> game_presave;
  eng::Signal<> game_reset;
  eng::Signal<> game_restart;
  eng::Signal<> game_over;
  eng::Signal<> final_boss_game_over;

  // Player state shown by the screens
  eng::Signal<> hp_changed;
  eng::Signal<> exp_changed;
  eng::Signal<int> level_changed;
  eng::Signal<> gold_changed;
  eng::Signal<> role_attr_changed;
  eng::Signal<> treasure_changed;
  eng::Signal<> wear_equip_changed;
  eng::Signal<std::vector<std::string>> role_skin_changed;
  // (text, kind): kind 0 purple, 1 red, 2 blue.
  eng::Signal<std::string, int> took_buff;
  eng::Signal<> need_choose_attr;
  eng::Signal<double> room_scale_changed;
  eng::Signal<double> hide_info_node;

  // Items, shop and non-player characters
  // (item id, the node that offered it)
  eng::Signal<std::string, eng::Node*> equip_picked;
  // The id of the item that found no slot; listeners read its catalogue entry.
  eng::Signal<std::string> slot_occupied;
  eng::Signal<> refresh_shop;
  eng::Signal<> demon_award;

  // Bounty counters
  eng::Signal<int> kill_normal;
  eng::Signal<int> hurt_count;
  eng::Signal<int> begger_award;
  eng::Signal<int> wheel_award;
  eng::Signal<> reward_need_award;

  // Combat and hazards
  eng::Signal<double> on_enemy_took_damage;
  eng::Signal<eng::Vec2> oil_fire;

  void emit_took_buff(const std::string& text, int kind = 0) { took_buff.emit(text, kind); }
};

}  // namespace kel

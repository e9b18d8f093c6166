/*
 * Plays the game from outside: movement and prompts go in as input actions, while popup choices
 * call the popup's module directly. step runs once a frame, first giving an open popup its answer,
 * then choosing a direction from the scene's phase, and press_move turns that direction into key
 * actions. The rest works as a small state machine kept in talked_, answering_ and rest_time_,
 * which stage frames reset for the next rest. Input is sent on change alone, so last_dir_ and
 * holding_ must mirror what was last injected. set_up works apart from this, while the wizard is
 * the current scene.
 */
#include "autoplay.h"

#include <algorithm>
#include <cmath>

#include "game/app/runtime.h"
#include "game/battle/dream_scape.h"
#include "game/battle/npc/begger.h"
#include "game/battle/npc/demon.h"
#include "game/battle/npc/wheel.h"
#include "game/battle/monster_spawner.h"
#include "game/battle/room.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/challenge_service.h"
#include "game/core/gd.h"
#include "game/core/setting.h"
#include "game/enemies/enemy.h"
#include "game/player/pickups.h"
#include "game/player/player.h"
#include "game/services/data_service.h"
#include "game/ui/popups/level_up_module.h"
#include "game/ui/popups/picked_item_module.h"
#include "game/ui/popups/reward_modal.h"
#include "game/ui/popups/shop_module.h"
#include "game/ui/popups/upgrade_modal.h"
#include "game/ui/wizard/character_selection.h"
#include "game/view/box.h"
#include "engine/ui/button.h"
#include "game/battle/npc/trader_gambler.h"
#include "game/view/interaction_prompt.h"

namespace sim {

using Phase = kel::DreamScape::Phase;

// Presses and releases alternate between calls, so a choice moves at most one place every two
// frames. The release is handled before the leaving and cap checks, so the last counted press is
// still let go on the next call.
void AutoPilot::set_up(kel::Runtime& rt, kel::CharacterSelection& w, const SetUpWish& wish) {
  if (!set_up_release_.empty()) {
    rt.inject_action(set_up_release_, false);
    set_up_release_.clear();
    return;
  }
  if (w.leaving() || set_up_presses_ >= kMaxSetUpPresses) return;
  const kel::LocalStorage& career = rt.services().gd().saver.local_storage();
  std::string action = "ui_accept";
  switch (w.current_step()) {
    case 1: {
      const kel::CharacterCfg* row = rt.services().setting().characters.find(wish.hero);
      // An unknown id finds no row and falls back just as a locked hero does.
      const std::string hero = row && kel::hero_available(*row) ? wish.hero : "1001";
      const kel::CharacterPanel& panel = *w.characters();
      const auto& shown = panel.characters();
      const bool on_it = panel.current_focused_index < static_cast<int>(shown.size()) &&
                         shown[panel.current_focused_index].id == hero;
      if (!on_it) action = "ui_right";
      break;
    }
    case 2: {
      const auto& weapons = w.shelf(0)->weapons;
      const bool offered = std::find(weapons.begin(), weapons.end(), wish.weapon) != weapons.end();
      // A weapon missing from the shelf leaves ui_accept in place and takes the current selection;
      // turning right for it would only use up the presses.
      if (offered && w.selected_weapon() != wish.weapon) action = "ui_right";
      break;
    }
    case 3: {
      // A locked wish falls to chapter 1, not to the highest open one: with chapter 2 unlocked, a
      // wish for 3 gives 1.
      const int chapter = wish.chapter <= std::min(career.chapter_unlock, kel::CharacterSelection::CHAPTER_COUNT) ? wish.chapter : 1;
      if (w.current_chapter != chapter) action = "ui_right";
      break;
    }
    case 4: {
      const int difficulty = wish.difficulty <= career.difficulty_unlock ? wish.difficulty : 1;
      const kel::DifficultyButton* current = w.difficulty()->current_diff();
      // The button's index counts from 0 and the wish from 1, so difficulty 3 is the button with
      // index 2.
      if (current && current->index + 1 != difficulty) action = "ui_right";
      break;
    }
    default:
      return;
  }
  rt.inject_action(action, true);
  set_up_release_ = action;
  ++set_up_presses_;
}

void AutoPilot::step(kel::Runtime& rt, kel::DreamScape& scene, double delta) {
  kel::Player* hero = scene.player();
  if (!hero) return;
  eng::Vec2 dir{};
  // A popup is read a moment before it is answered, as a player would (and a screenshot
  // of the run shows it).
  kel::UpgradeModal* host = scene.upgrade_modal();
  if (host && host->is_open() && !host->closing()) {
    // A change of type restarts the clock, so a popup that follows another in the same host gets
    // its own reading time.
    if (host->current_type() != reading_) popup_time_ = 0.0;
    reading_ = host->current_type();
    popup_time_ += delta;
    // The clock is not reset by an answer. While the same type stays open past the half second, it
    // is answered again each frame, which is how several level-up draws are worked through.
    if (popup_time_ >= kReadSeconds) answer_popup(rt, scene, *host);
  } else {
    popup_time_ = 0.0;
  }
  switch (scene.phase()) {
    case Phase::stage:
      // The rest's memory is wiped on stage frames, so the next rest starts with its full time
      // limit and everyone there can be talked to again.
      rest_time_ = 0.0;
      talked_.clear();
      answering_ = nullptr;
      dir = fight_direction(scene);
      hold_focus(rt, false);
      break;
    case Phase::rest:
      dir = rest_direction(rt, scene, delta);
      break;
    default:
      hold_focus(rt, false);
      break;
  }
  // Phases other than stage and rest leave dir at zero, which lets go of any move keys still down.
  press_move(rt, dir);
}

void AutoPilot::answer_popup(kel::Runtime& rt, kel::DreamScape& scene, kel::UpgradeModal& host) {
  switch (host.current_type()) {
    case kel::ShownType::Upgrade: {
      // The first card of each draw; the module closes the host once the points are spent.
      auto* m = static_cast<kel::PickUpgradeWrapper*>(host.module(kel::ShownType::Upgrade));
      if (!m || m->items().empty()) {
        host.close();
      } else if (!m->busy()) {
        m->on_pick(0);
        ++tally_.cards;
      }
      break;
    }
    case kel::ShownType::Shop:
      // This mark is what stops rest_direction from walking back to the trader once the shop is
      // closed; the gambler is marked the same way below.
      talked_.push_back(scene.trader());
      buy_what_it_can(rt, host);
      host.close();
      break;
    case kel::ShownType::RewardBoard:
      talked_.push_back(scene.gambler());
      take_a_bounty(host);
      host.close();
      break;
    case kel::ShownType::RewardPayout: {
      auto* m = static_cast<kel::RewardSettlementModal*>(host.module(kel::ShownType::RewardPayout));
      ++tally_.payouts;
      if (m) m->button_ok()->pressed.emit();
      break;
    }
    case kel::ShownType::Equip: {
      auto* m = static_cast<kel::PickItemWrapper*>(host.module(kel::ShownType::Equip));
      if (!m || !m->item()) {
        host.close();
        break;
      }
      // The prompt is let go, so the next item is a fresh press.
      hold_focus(rt, false);
      m->on_wear();
      // An item still in the module after on_wear was not put on, so it is sold instead.
      if (m->item()) {
        m->on_sell();
        ++tally_.sold;
      } else {
        ++tally_.worn;
      }
      break;
    }
    case kel::ShownType::Settlement:
      break;
    default:
      host.close();
      break;
  }
}

void AutoPilot::buy_what_it_can(kel::Runtime& rt, kel::UpgradeModal& host) {
  auto* shop = static_cast<kel::ShopWrapper*>(host.module(kel::ShownType::Shop));
  if (!shop) return;
  kel::DataService& data = rt.services().data_service();
  for (int i = 0; i < kel::ShopWrapper::kPlaces; ++i) {
    // The offers are read anew for each place, since a purchase may change them. Each place is
    // tried once.
    const std::vector<std::optional<kel::ShopEntry>> offers = data.shop_entries();
    if (i >= static_cast<int>(offers.size()) || !offers[i]) continue;
    // A price equal to the gold left still passes. With 100 gold and prices of 60, 50 and 40 that
    // hold still, the first is bought, the second skipped and the third bought with the last 40.
    if (data.shop_price(offers[i]->price) > data.gold()) continue;
    const double before = data.gold();
    const kel::C_RoleAttr* hero = rt.services().entities().get<kel::C_RoleAttr>(data.p_entity_id);
    // Must be a copy taken before on_buy; a reference would show the new values and every
    // difference below would be zero.
    const kel::PlayerAttr was = hero ? hero->attr : kel::PlayerAttr{};
    shop->on_buy(i);
    // Gold that did not fall means the purchase did not go through, so nothing is counted.
    // Otherwise the recorded cost is the measured drop: from 100 to 40 is 60.
    if (data.gold() >= before) continue;
    ++tally_.bought;
    Purchase bought{offers[i]->id, before - data.gold(), {}};
    for (size_t a = 0; hero && a < kel::kAttrCount; ++a) {
      const auto field = static_cast<kel::Attr>(a);
      if (field == kel::Attr::hp) continue;  // the fight's own, not the item's
      const double moved = hero->attr.get(field) - was.get(field);
      if (moved != 0.0) bought.changes.emplace_back(std::string(kel::attr_name(field)), moved);
    }
    tally_.purchases.push_back(std::move(bought));
  }
}

void AutoPilot::take_a_bounty(kel::UpgradeModal& host) {
  auto* board = static_cast<kel::RewardModal*>(host.module(kel::ShownType::RewardBoard));
  if (!board) return;
  for (int i = 0; i < 3; ++i) {
    kel::RewardItem* card = board->card(i);
    if (!card->visible() || card->button_ok()->disabled()) continue;
    board->on_accept(card);
    // The button going disabled is the sign that the bounty was accepted; if it stays enabled, the
    // next card is tried.
    if (card->button_ok()->disabled()) {
      ++tally_.bounties;
      return;
    }
  }
}

// The result is a bare pointer to a node the container owns, so it is looked up afresh each frame
// and not kept. At equal distances the earlier child wins.
kel::DropedItem* AutoPilot::nearest_item(kel::Runtime& rt, eng::Vec2 from) const {
  eng::Node* container = rt.services().challenge().get_current_container();
  if (!container) return nullptr;
  kel::DropedItem* best = nullptr;
  double best_d = 0.0;
  for (const std::unique_ptr<eng::Node>& child : container->children()) {
    auto* item = dynamic_cast<kel::DropedItem*>(child.get());
    if (!item || item->disabled() || item->is_pick || item->is_queued_for_deletion()) continue;
    const double d = (item->global_position() - from).length();
    if (!best || d < best_d) {
      best = item;
      best_d = d;
    }
  }
  return best;
}

// play_run calls this before step on each frame of an immortal run, so damage does not add up from
// frame to frame.
void AutoPilot::keep_alive(kel::DreamScape& scene) {
  kel::Player* hero = scene.player();
  // Far above any hit of the last stage, so that no single blow ends the run.
  if (kel::C_RoleAttr* a = hero ? hero->c_role_attr() : nullptr) {
    a->attr.set(kel::Attr::max_hp, kDeepHealth);
    a->attr.set(kel::Attr::hp, kDeepHealth);
  }
}

// Adds up flight, coin and wall pulls and returns a unit vector, or zero to stand still. The hero
// must exist; step checks that before calling.
eng::Vec2 AutoPilot::fight_direction(kel::DreamScape& scene) const {
  kel::Player* hero = scene.player();
  const eng::Vec2 p = hero->global_position();
  eng::Vec2 push{};
  for (const eng::NodeRef<kel::Enemy>& ref : scene.generator()->enemies) {
    const kel::Enemy* e = ref.get();
    if (!e || e->is_destroyed) continue;
    const eng::Vec2 away = p - e->global_position();
    const double d = away.length();
    // The lower bound keeps the division below away from zero when a monster stands on the hero.
    if (d < 1.0 || d > kThreatRadius) continue;
    // Dividing by the squared distance leaves a push of length 1/d: a monster at 100 units pushes
    // with 0.01, one at 500 with 0.002.
    push += away / (d * d);
  }
  // Away from the crowd and half around it: circling keeps the guns on the crowd longer
  // than running straight into a wall.
  eng::Vec2 dir{};
  if (push.length() > 0) {
    const eng::Vec2 away = push.normalized();
    // The push is normalised first, so the crowd sets the direction and not the strength. Flight
    // along (1, 0) becomes (1, 0.8), about 1.28 long, which the coin and wall weights below are
    // measured against.
    dir = away + eng::Vec2{-away.y, away.x} * kCircle;
  }
  // The nearest coin within reach, when nothing presses hard.
  double best = kCoinRadius;
  eng::Vec2 coin{};
  for (const eng::NodeRef<kel::Item>& ref : scene.golds()) {
    const kel::Item* g = ref.get();
    if (!g) continue;
    const double d = (g->global_position() - p).length();
    if (d < best) {
      best = d;
      coin = (g->global_position() - p).normalized();
    }
  }
  // At 0.6 against a flight of about 1.28 a coin bends the path but cannot reverse it; with no
  // monsters near, it leads alone.
  dir += coin * 0.6;
  // Off the walls: a room's edge is a trap.
  if (kel::Room* room = scene.current_room()) {
    // For a room at (0, 0) with a 2000 by 1500 viewport, the free area runs from (450, 550) to
    // (1550, 1050); a hero at x 300 is pushed right by 1.
    const eng::Vec2 lo = room->position() + eng::Vec2{450, 550};
    const eng::Vec2 hi = room->position() + room->viewport - eng::Vec2{450, 450};
    if (p.x < lo.x) dir.x += 1.0;
    if (p.x > hi.x) dir.x -= 1.0;
    if (p.y < lo.y) dir.y += 1.0;
    if (p.y > hi.y) dir.y -= 1.0;
  }
  // Pulls that nearly cancel out count as standing still, since normalising a tiny remainder would
  // turn it into a full-speed move.
  return dir.length() > 0.05 ? dir.normalized() : eng::Vec2{};
}

kel::RestNpc* AutoPilot::next_character(kel::DreamScape& scene) const {
  kel::RestNpc* npcs[] = {scene.begger(), scene.demon(), scene.wheel()};
  for (kel::RestNpc* npc : npcs) {
    if (!npc || !npc->visible() || npc->disabled()) continue;
    if (talked_to(npc)) continue;
    // Characters stay where a past rest put them: only those of this room count.
    kel::Room* room = scene.current_room();
    if (room && !eng::Rect2{room->position(), room->viewport}.has_point(npc->global_position())) continue;
    // The one answering now stays the pilot's until it ends (a taken offer may be its last).
    if (answering_ == npc || talk_choice(*npc) >= 0) return npc;
  }
  return nullptr;
}

// Gives the first demon slot that holds an offer, so with slot 0 empty and slot 1 filled it is 1,
// and -1 when all are empty. The wheel takes choice 0.
int AutoPilot::talk_choice(const kel::RestNpc& npc) {
  if (const auto* d = dynamic_cast<const kel::Demon*>(&npc)) {
    for (int k = 0; k < kel::Demon::kSlots; ++k) {
      if (!d->offer(k).empty()) return k;
    }
    return -1;
  }
  if (dynamic_cast<const kel::Begger*>(&npc)) return kel::Begger::kPokeChoice;
  return 0;
}

// Runs over many frames: walk to the choice's box, press once, release on the next call, then
// stand until the answer has ended or patience runs out.
eng::Vec2 AutoPilot::talk_to(kel::Runtime& rt, kel::RestNpc& npc, eng::Vec2 from, double delta) {
  if (answering_ == &npc) {
    // Pressed: wait for the answer to end, or for a refusal (no gold, no spins) to show.
    hold_focus(rt, false);
    if (npc.busy()) {
      answered_ = true;
      return {};
    }
    // Reached only while the character is not busy, so a long answer does not use up the patience.
    press_time_ += delta;
    if (answered_ || press_time_ > kTalkPatience) {
      // A refused press marks the character as done too, but is not counted as a talk.
      if (answered_) ++tally_.talks;
      talked_.push_back(&npc);
      answering_ = nullptr;
    }
    return {};
  }
  // The choice is not negative here: next_character returns a character that is not already
  // answering only when it has one.
  kel::FocusDetectBox* box = npc.choice(talk_choice(npc));
  if (!box) {
    talked_.push_back(&npc);
    return {};
  }
  const eng::Vec2 to = box->global_position() - from;
  // Being near is not enough; the box must also have noticed the hero, so the walk goes on until
  // both hold.
  if (to.length() > kBoxReach || !box->body_inside()) {
    hold_focus(rt, false);
    return to.length() > 1.0 ? to.normalized() : eng::Vec2{};
  }
  hold_focus(rt, true);
  answering_ = &npc;
  answered_ = false;
  press_time_ = 0.0;
  return {};
}

eng::Vec2 AutoPilot::rest_direction(kel::Runtime& rt, kel::DreamScape& scene, double delta) {
  kel::Player* hero = scene.player();
  const eng::Vec2 p = hero->global_position();
  if (kel::RestNpc* npc = next_character(scene)) return talk_to(rt, *npc, p, delta);
  // Time spent on the gamble characters does not count, as they return above. The limit covers the
  // trader, the gambler, boxes and items together.
  rest_time_ += delta;
  if (rest_time_ < kRestLimit) {
    // The characters first: the trader is in every rest, the gambler when it came.
    if (kel::ArmoryTrader* t = scene.trader(); t && t->visible() && !t->disabled() && !talked_to(t)) {
      // Holding the prompt does not mark the trader. That happens in answer_popup once the shop
      // shows, so the hold goes on until then.
      return reach_and_hold(rt, t->global_position() - p);
    }
    if (kel::Gambler* g = scene.gambler(); g && g->visible() && !g->disabled() && !talked_to(g)) {
      return reach_and_hold(rt, g->global_position() - p);
    }
    for (const eng::NodeRef<kel::Box>& ref : scene.gen_boxes()) {
      const kel::Box* b = ref.get();
      if (b && !b->opened) return reach_and_hold(rt, b->global_position() - p);
    }
    if (kel::DropedItem* item = nearest_item(rt, p)) return reach_and_hold(rt, item->global_position() - p);
  }
  hold_focus(rt, false);
  kel::Room* room = scene.current_room();
  if (!room || room->teleporters.empty()) return {};
  const eng::Vec2 to = room->teleporters.front()->global_position() - p;
  // On top of the gate there is no direction left to normalise, so the hero keeps pressing up.
  return to.length() > 1.0 ? to.normalized() : eng::Vec2{0, -1};
}

eng::Vec2 AutoPilot::reach_and_hold(kel::Runtime& rt, eng::Vec2 to) {
  const bool near = to.length() <= kBoxReach;
  hold_focus(rt, near);
  // A zero distance counts as near, so normalized is not given a zero vector.
  return near ? eng::Vec2{} : to.normalized();
}

// All four actions are sent on a change, so the opposite key is let go: (0.6, -0.8) presses right
// at 0.6 and up at 0.8 and releases left and down.
void AutoPilot::press_move(kel::Runtime& rt, eng::Vec2 dir) {
  if (dir == last_dir_) return;
  last_dir_ = dir;
  rt.inject_action("move_left", dir.x < 0, std::max(0.0, -dir.x));
  rt.inject_action("move_right", dir.x > 0, std::max(0.0, dir.x));
  rt.inject_action("move_up", dir.y < 0, std::max(0.0, -dir.y));
  rt.inject_action("move_down", dir.y > 0, std::max(0.0, dir.y));
}

void AutoPilot::hold_focus(kel::Runtime& rt, bool hold) {
  // Repeating the same state sends nothing, so a prompt sees one press for a hold of many frames;
  // a second press needs a release in between.
  if (hold == holding_) return;
  holding_ = hold;
  rt.inject_action("focus", hold, hold ? 1.0 : 0.0);
}

}  // namespace sim

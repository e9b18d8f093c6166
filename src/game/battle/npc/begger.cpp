/*
 * Runs the beggar's poke from press to payoff. A visit fills the price tags and resets the count;
 * a press on the middle choice starts a coroutine that checks gold and cap, rolls an outcome,
 * draws an item if one is due, and charges the gold before any of the outcome is played. is_play
 * is set from the roll until the outcome has finished playing, and presses in that time are turned
 * away. The count and luck live in the hero's round data, so a failed draw has to put them back
 * there.
 */
#include "game/battle/npc/begger.h"

#include <nlohmann/json.hpp>

#include "engine/anim/skeleton_sprite.h"
#include "engine/core/log.h"
#include "engine/core/scene_registry.h"
#include "engine/core/tween.h"
#include "engine/ui/control.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/c_round_data.h"
#include "game/combat/combat_context.h"
#include "game/core/constant.h"
#include "game/core/services.h"
#include "game/core/setting.h"
#include "game/player/pickups.h"
#include "game/player/player.h"
#include "game/run/begger_util.h"
#include "game/run/npc_gift.h"
#include "game/services/data_service.h"
#include "game/view/box.h"
#include "game/view/dialog.h"
#include "game/view/interaction_prompt.h"

namespace kel {

namespace {
// Seconds for the steps of present() and toss(). A hit lands after 1.3 + 0.5 = 1.8 s; an item lies
// on the floor after 0.6 + 2.0 + 0.5 = 3.1 s, since growing and flying run side by side.
constexpr double kAngry = 1.3;
constexpr double kBottleFlight = 0.5;
constexpr double kLaugh = 0.5;
constexpr double kSmile = 0.6;
constexpr double kDig = 2.0;
constexpr double kGrow = 0.3;
constexpr double kFlight = 0.5;
}  // namespace

Begger::Begger() : RestNpc("Begger", NpcKind::begger, "begger", "sound_begger") {
  add_choice("Choose1", {-160, 160}, "摸一下");
  add_choice("Choose2", {0, 160}, "摸一下");
  add_choice("Choose3", {160, 160}, "摸一下");
}

DropedItem* Begger::last_item() const { return last_item_.get(); }

void Begger::set_disabled(bool d) {
  // The base call writes d to every box, so it has to come first: after set_disabled(false) the
  // loop turns boxes 0 and 2 back off.
  RestNpc::set_disabled(d);
  // The two choices without a poke never take the focus.
  for (int i = 0; i < choice_count(); ++i) {
    if (i != kPokeChoice) choice(i)->set_disabled(true);
  }
}

void Begger::shown() {
  set_disabled(false);
  const Row* row = BeggerUtil::current_row(hero());
  for (int i = 0; i < choice_count(); ++i) {
    // The columns count from 1 and the choices from 0, so choice 1 shows "money_cost2", the same
    // column poke() charges. Without a row the tag reads "-".
    const std::string cost = row ? std::to_string(int_of(*row, "money_cost" + std::to_string(i + 1))) : "-";
    price_tag(i)->set_text(i == kPokeChoice ? cost : kUnavailable);
  }
  BeggerUtil::reset_begger_count(hero());
  place();
}

void Begger::press(int choice, const std::string& action) {
  if (choice != kPokeChoice) return;
  sound("sound_cost");
  // The cost sound has already played by now, so a press during a running poke is heard and
  // answered with the toast, but starts no second coroutine.
  if (is_play) {
    toast(kBusyText);
    return;
  }
  if (action != Constant::Actions::FOCUS) return;
  start(poke());
}

eng::Task<> Begger::poke() {
  Services* s = services_if_any();
  const eng::EntityId id = hero();
  const Row* row = BeggerUtil::current_row(id);
  if (!s || !row) {
    eng::log_error("beggar: no beggar row for this stage; the poke does nothing");
    co_return;
  }
  DataService& data = s->data_service();
  const double cost = real_of(*row, "money_cost2");
  // Only a price above the purse is refused: with 50 gold a poke for 50 goes ahead and leaves 0.
  if (cost > gold()) {
    co_await dialog()->say(kNoGoldText);
    co_return;
  }
  if (BeggerUtil::is_begger_count_max(id)) {
    co_await dialog()->say(kCapText);
    co_return;
  }
  is_play = true;
  // The snapshot must be taken before give_money(), so that a draw that fails further down can
  // restore the count and luck of before the roll.
  C_RoundData* rd = combat::find<C_RoundData>(id);
  const int count_before = rd ? rd->begger_count : 0;
  const double luck_before = rd ? rd->begger_lucky : 0.0;
  std::optional<int> outcome = BeggerUtil::give_money(kPokeIndex, id, data.begger_rng);
  if (!outcome) {
    is_play = false;
    co_return;
  }
  C_RoleAttr* attr = combat::find<C_RoleAttr>(id);
  // A held begger_must_drop_count turns a hit or a nothing into an item. If the roll is an item by
  // itself, forced stays false and no use is spent.
  const bool forced = *outcome != BeggerUtil::kItem && attr && attr->get_attr(Attr::begger_must_drop_count) >= 1;
  std::optional<std::string> item;
  if (*outcome == BeggerUtil::kItem || forced) {
    // The item is drawn before anything is paid: a table that cannot give one costs nothing.
    item = BeggerUtil::draw_item(id, data.begger_rng);
    if (!item) {
      // A poke that could not give its item leaves the visit as it was, unpaid.
      if (rd) {
        rd->begger_count = count_before;
        rd->begger_lucky = luck_before;
      }
      is_play = false;
      co_await dialog()->say(kCapText);
      co_return;
    }
    // Spent only once the draw has succeeded, so a failed draw costs neither gold nor a use.
    if (forced) use_npc_trinket(id, "begger_must_drop_count");
    outcome = BeggerUtil::kItem;
  }
  // Every early exit lies above this line. From here the poke is paid for whatever it brings, a
  // hit or a laugh included.
  data.cost_gold(cost);
  co_await present(*outcome, item);
  is_play = false;
}

// The outcome doubles as the index into the row's npc_talk list. A missing row or a list too short
// gives an empty line instead of a read past the end.
std::string Begger::talk(int outcome) const {
  const Row* row = BeggerUtil::current_row(hero());
  const std::vector<std::string> lines = row ? texts_of(*row, "npc_talk") : std::vector<std::string>{};
  return outcome >= 0 && outcome < static_cast<int>(lines.size()) ? lines[static_cast<size_t>(outcome)] : "";
}

eng::Task<> Begger::present(int outcome, std::optional<std::string> item) {
  const eng::EntityId id = hero();
  switch (outcome) {
    case BeggerUtil::kHit:
      dialog()->speak(talk(outcome));
      sprite()->set_animation(0, "angry", true);
      co_await wait(kAngry);
      sprite()->set_animation(0, "idle", true);
      throw_bottle();
      co_await wait(kBottleFlight);
      // The hit takes effect only after the bottle's flight, which lasts as long as the prop lives
      // (0.5 s). It does not depend on the bottle reaching the hero. Services and hero are looked
      // up here, after the waits, not carried across them.
      if (Services* s = services_if_any()) BeggerUtil::begger_event(BeggerUtil::kHit, id, s->data_service().begger_rng);
      if (Player* p = hero_node()) p->show_hurt();
      break;
    case BeggerUtil::kNothing:
      dialog()->speak(talk(outcome));
      sprite()->set_animation(1, "smile", false);
      sound("sound_begger_laugh");
      co_await wait(kLaugh);
      // The smile runs on track 1, so clearing that track ends it while the animation on track 0
      // carries on.
      sprite()->clear_track(1);
      break;
    default:
      dialog()->speak(talk(BeggerUtil::kItem));
      sprite()->set_animation(1, "smile", false);
      co_await wait(kSmile);
      sprite()->set_animation(0, "happy", true);
      sound("sound_begger_cast");
      co_await wait(kDig);
      sprite()->clear_track(1);
      if (item) co_await toss(*item);
      break;
  }
}

// The id is taken by value because the coroutine still runs after its first suspension and must
// own what it uses.
eng::Task<> Begger::toss(std::string item_id) {
  Services* s = services_if_any();
  Player* p = hero_node();
  if (!s || !p) co_return;
  auto made = std::make_unique<DropedItem>();
  const ItemCfg* cfg = s->setting().item_cfg.find(item_id);
  made->set_drop_value(item_id);
  made->set_drop_rarity(cfg ? cfg->rarity : 1);
  made->is_begger_buff = true;
  made->set_texture(item_icon_path(item_id));
  eng::Node* container = s->challenge().get_current_container();
  if (!container) container = parent();
  DropedItem* raw = container->add_child(std::move(made));
  raw->set_disabled(true);
  raw->set_global_position(global_position());
  raw->set_scale({0, 0});
  // A reference, not the bare pointer, is kept for use after the flight: the item may be gone by
  // then, and get() is tested before it is enabled.
  last_item_ = eng::NodeRef<DropedItem>(raw);
  // The landing is fixed where the hero stands when the flight starts.
  const eng::Vec2 to = raw->position() + (p->global_position() + kItemLanding - raw->global_position());
  // The target is a global offset added to a local position. With the item at local (100, 50) and
  // global (500, 300) and the hero at (700, 300), the offset is (700 + 280 - 500, 300 + 100 - 300)
  // = (480, 100), so it lands at local (580, 150). This holds while the container is neither
  // scaled nor rotated.
  auto flight = create_tween();
  flight->set_parallel(true);
  flight->tween_scale(raw, {1, 1}, kGrow);
  // Each tween writes one axis and reads the other back from the node, so both can run at once. x
  // slows down towards the end while y keeps the default curve, which bends the path.
  flight->tween_method<double>([raw](double x) { raw->set_position({x, raw->position().y}); }, raw->position().x, to.x,
                               kFlight, raw)
      .set_trans(eng::Trans::Quad)
      .set_ease(eng::Ease::Out);
  flight->tween_method<double>([raw](double y) { raw->set_position({raw->position().x, y}); }, raw->position().y, to.y,
                               kFlight, raw);
  co_await eng::wait_for(flight->finished);
  if (DropedItem* landed = last_item_.get()) landed->set_disabled(false);
  sprite()->set_animation(0, "idle", true);
  // Counted only when the item has landed, not when it is drawn.
  if (C_RoundData* rd = combat::find<C_RoundData>(hero())) rd->round_type_add("begger_award_c", 1);
}

void Begger::throw_bottle() {
  if (Player* p = hero_node()) throw_prop(kBottleScene, global_position(), p->global_position());
}

}  // namespace kel

// The beggar, the demon and the wheel in a run: shown by the settlement at their spots, what
// each press does and refuses, the timings of their sequences, and check points taken with
// a beggar buff pending, wheel spins used and bounties running that replay the same outcomes
// after a resume.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "game/battle/npc/begger.h"
#include "game/battle/npc/demon.h"
#include "game/battle/npc/wheel.h"
#include "game/combat/buff/c_buff.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/c_round_data.h"
#include "game/combat/combat_context.h"
#include "game/core/check_point.h"
#include "game/core/constant.h"
#include "game/core/effect_service.h"
#include "game/run/begger_util.h"
#include "engine/core/rng.h"
#include "game/combat/challenge_service.h"
#include "game/core/event_bus.h"
#include "game/core/setting.h"
#include "game/player/pickups.h"
#include "game/player/player.h"
#include "game/services/data_service.h"
#include "game/ui/item_tooltip.h"
#include "game/view/dialog.h"
#include "game/view/interaction_prompt.h"
#include "run_fixture.h"

namespace {

using Json = nlohmann::ordered_json;
using kel::Attr;
const std::string kFocus = kel::Constant::Actions::FOCUS;

class RestNpcTest : public test_support::RunFixture {
 protected:
  // The game's row of a character table at a stage, with columns replaced; every character
  // comes to stage 1 on every difficulty, always.
  void set_row(const char* table, int stage, const Json& over = Json::object()) {
    kel::CfgTable* t = services->setting().table(table);
    const kel::Row* base = t->row(kel::RowKey(int64_t{stage}));
    Json row = base ? *base : *t->row(kel::RowKey(int64_t{3}));
    row["diffc_stage"] = {true, true, true, true, true};
    row["appear_prob"] = 1000;
    for (auto it = over.begin(); it != over.end(); ++it) row[it.key()] = it.value();
    services->setting().put_row(table, kel::RowKey(int64_t{stage}), std::make_shared<Json>(row));
  }
  kel::DataService& data() { return services->data_service(); }
  kel::C_RoundData& round() { return *data().round_data(); }
  kel::C_RoleAttr& attr() { return *scene->player()->c_role_attr(); }
  eng::Vec2 origin() { return scene->current_room()->position(); }
  // Gold to play with, and the hero out of every character's reach.
  void ready_in_rest(double gold) {
    ASSERT_EQ(scene->phase(), kel::DreamScape::Phase::rest);
    data().cost_gold(data().gold());
    data().add_gold(gold);
    scene->player()->set_global_position(origin() + eng::Vec2{100, 1500});
  }
  // Middle pokes at the beggar, then spins on the wheel's second choice, each waited out;
  // what they gave: each poke's line in the bubble and the item it dropped, each sector.
  std::vector<std::string> poke_and_spin(int pokes, int spins) {
    std::vector<std::string> seen;
    scene->player()->set_global_position(origin() + eng::Vec2{100, 1500});
    for (int i = 0; i < pokes; ++i) {
      kel::DropedItem* before = scene->begger()->last_item();
      scene->begger()->press(1, kFocus);
      frame();
      seen.push_back(scene->begger()->dialog()->text());
      seconds(3.3);
      kel::DropedItem* item = scene->begger()->last_item();
      if (item && item != before) seen.push_back(item->item_id);
    }
    for (int i = 0; i < spins; ++i) {
      scene->wheel()->press(1, kFocus);
      seconds(8.2);
      seen.push_back("sector " + std::to_string(scene->wheel()->last_result().money_index));
    }
    return seen;
  }
  void set_pending_buff_rows();
  void take_pending_buff_and_spin_twice();
  // Closes the pick-up popup a taken item opens.
  void close_popups() {
    for (int i = 0; i < 4 && scene->upgrade_modal()->is_open(); ++i) {
      scene->upgrade_modal()->close();
      frame(20);
    }
  }
};

TEST_F(RestNpcTest, TheSettlementPlacesEachCharacterAtItsSpotAndTheBeggarOffersOnlyHisMiddlePoke) {
  set_row("begger", 1, {{"money_cost2", 7}});
  set_row("demon", 1);
  set_row("wheel", 1);
  open_run();
  EXPECT_FALSE(scene->begger()->visible()) << "hidden until a settlement shows him";
  end_stage();
  const struct {
    kel::RestNpc* npc;
    eng::Vec2 spot;
  } cases[] = {{scene->begger(), {1850, 400}}, {scene->demon(), {850, 350}}, {scene->wheel(), {350, 350}}};
  for (const auto& c : cases) {
    EXPECT_TRUE(c.npc->visible());
    EXPECT_EQ(c.npc->global_position(), origin() + c.spot);
  }
  kel::Begger* b = scene->begger();
  EXPECT_EQ(b->price_tag(0)->text(), kel::Begger::kUnavailable);
  EXPECT_EQ(b->price_tag(1)->text(), "7");
  EXPECT_EQ(b->price_tag(2)->text(), kel::Begger::kUnavailable);
  EXPECT_TRUE(b->choice(0)->disabled());
  EXPECT_FALSE(b->choice(1)->disabled());
  EXPECT_TRUE(b->choice(2)->disabled());
  ready_in_rest(100);
  b->press(0, kFocus);
  b->press(2, kFocus);
  EXPECT_FALSE(b->busy());
  EXPECT_EQ(data().gold(), 100) << "the unavailable choices cost nothing";
  EXPECT_EQ(scene->wheel()->price_tag(0)->text(), std::to_string(kel::int_of(
                                                      *services->setting().wheel.row(kel::RowKey(int64_t{1})),
                                                      "money_cost1")));
  // The greeting: the hero walks into the beggar's area.
  const int before = b->greetings();
  scene->player()->set_global_position(b->global_position() + eng::Vec2{0, 60});
  frame(3);
  EXPECT_EQ(b->greetings(), before + 1);
}

TEST_F(RestNpcTest, APokeIsRefusedWithoutGoldOrAtTheCapAndPaidOnceWhilePressesArriveDuringIt) {
  // Always an item (a draw of 0 gives a hit: 1 in 1001), at most one per visit.
  set_row("begger", 1, {{"money_cost2", 10}, {"event_w_list2", {0, 0, 1000}}, {"disppear_w_list", {1}}});
  open_run();
  end_stage();
  ready_in_rest(5);
  kel::Begger* b = scene->begger();
  b->press(1, kFocus);
  frame();
  EXPECT_EQ(b->dialog()->text(), kel::Begger::kNoGoldText);
  EXPECT_FALSE(b->busy());
  EXPECT_EQ(data().gold(), 5);
  data().add_gold(95);
  b->press(1, kFocus);
  frame();
  ASSERT_TRUE(b->busy());
  for (int i = 0; i < 3; ++i) b->press(1, kFocus);
  EXPECT_EQ(data().gold(), 90) << "the presses during the poke pay nothing";
  seconds(3.3);
  EXPECT_FALSE(b->busy());
  if (round().begger_count == 1) {
    kel::DropedItem* item = b->last_item();
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->disabled()) << "enabled when its flight ends";
    EXPECT_TRUE(item->is_begger_buff);
    EXPECT_EQ(round().get_number("begger_award_c"), 1);
    b->press(1, kFocus);
    seconds(2.1);
    EXPECT_EQ(b->dialog()->text(), kel::Begger::kCapText);
    EXPECT_EQ(data().gold(), 90) << "nothing paid at the cap";
  }
}

TEST_F(RestNpcTest, ABeggarItemFliesBesideTheHeroAndItsFirstUseBringsTheTimedBuff) {
  set_row("begger", 1,
          {{"event_w_list2", {0, 0, 1000}},
           {"buffs", Json::array({Json::array({"b-b-101006", 2})})},
           {"buffs_w_list", {1}},
           {"disppear_w_list", {0, 0, 1000}}});
  open_run();
  end_stage();
  ready_in_rest(100);
  kel::Begger* b = scene->begger();
  b->press(1, kFocus);
  seconds(2.65);
  // The landing is fixed from where the hero stands when the flight starts.
  const eng::Vec2 hero_at = scene->player()->global_position();
  seconds(0.65);
  kel::DropedItem* item = b->last_item();
  ASSERT_NE(item, nullptr) << "the 1-in-1001 hit came out";
  EXPECT_NEAR(item->global_position().x, hero_at.x + 280, 1.0);
  EXPECT_NEAR(item->global_position().y, hero_at.y + 100, 1.0);
  const double def = attr().get_attr(Attr::def);
  item->handle_action(kFocus);
  seconds(1.2);
  close_popups();
  EXPECT_EQ(attr().get_attr(Attr::def), def + 1);
  EXPECT_EQ(round().get_type_v("begger_buff"), (Json{{"3", {"b-b-101006"}}})) << "taken after stage 1, for 2 stages";
}

TEST_F(RestNpcTest, ADemonPickRunsThreeSecondsAndPressesMeanwhileCannotPickAgain) {
  set_row("demon", 1,
          {{"count_w_list", {0, 0, 1000}}, {"buffs", {"b-d-100006"}}, {"buffs_w_list", {1}}});
  open_run();
  end_stage();
  ready_in_rest(0);
  kel::Demon* d = scene->demon();
  std::vector<std::string> offers;
  for (int k = 0; k < kel::Demon::kSlots; ++k) {
    if (!d->offer(k).empty()) offers.push_back(d->offer(k));
  }
  ASSERT_GE(offers.size(), 2u);
  int picked = 0;
  services->event_bus().equip_picked.connect(tree->root(), [&picked](std::string, eng::Node*) { ++picked; });
  d->press(0, kFocus);
  frame();
  d->press(0, kFocus);
  d->press(1, kFocus);
  EXPECT_TRUE(d->choice(0)->disabled()) << "the slot's prompt goes at once";
  seconds(2.9);
  EXPECT_EQ(picked, 0);
  d->press(1, kFocus);
  seconds(0.2);
  EXPECT_EQ(picked, 1);
  EXPECT_FALSE(d->busy());
  EXPECT_EQ(round().get_number("demon_award_c"), 1);
  EXPECT_EQ(kel::combat::find<kel::C_Buff>(scene->player()->entity_id)->find("b-d-100006")->layer_count, 1);
  EXPECT_TRUE(d->offer(0).empty());
  EXPECT_EQ(d->offer(1), offers[1]) << "the second offer is still there";
  ASSERT_NE(d->item_node(0), nullptr);
  EXPECT_FALSE(d->item_node(0)->disabled()) << "the taken item lies on its slot as a dropped item";
  // Standing at an offer shows its tooltip; walking off hides it.
  scene->player()->set_global_position(d->slot_node(1)->global_position());
  frame(3);
  EXPECT_TRUE(d->tips()->visible());
  EXPECT_EQ(d->tips()->shown().name, kel::text_of(services->setting().item_cfg.find(offers[1])->row(), "name"));
  scene->player()->set_global_position(origin() + eng::Vec2{100, 1500});
  frame(3);
  EXPECT_FALSE(d->tips()->visible());
}

TEST_F(RestNpcTest, AFreeSpinIsNotHeldBackByTheStakeAndTheWholePayoutReachesTheHero) {
  // Sector 2 at rate 0.4 of a stake of 30: 12 gold, two coins of 5 and one of 2.
  set_row("wheel", 1,
          {{"money_cost3", 30},
           {"roll_w_list", {0, 0, 1000, 0, 0, 0}},
           {"roll_luck_list", {0, 0, 0, 0, 0, 0}},
           {"money_back_list", {0, 0, 0.4, 0, 0, 0}},
           {"max_count", {1, 1}}});
  open_run();
  end_stage();
  ready_in_rest(0);
  data().wear_item("t-200104");
  ASSERT_EQ(attr().get_attr(Attr::wheel_free_count), 1);
  kel::Wheel* w = scene->wheel();
  w->press(2, kFocus);
  ASSERT_TRUE(w->busy());
  EXPECT_EQ(attr().get_attr(Attr::wheel_free_count), 0) << "the token is used up";
  EXPECT_GT(w->rotation_speed, 0.0);
  seconds(3.1);
  EXPECT_FALSE(w->is_rotat) << "it slows after 3 s";
  seconds(5.2);
  EXPECT_FALSE(w->busy());
  ASSERT_EQ(w->last_result().money_index, 2);
  EXPECT_EQ(w->shown_dart(), 2);
  EXPECT_EQ(round().get_number("wheel_award_c"), 12);
  seconds(3.0);
  EXPECT_EQ(data().gold(), 12) << "the remainder below 5 is paid too";
  data().add_gold(100);
  w->press(2, kFocus);
  EXPECT_FALSE(w->busy()) << "one spin a visit";
  EXPECT_EQ(data().gold(), 112) << "a refused spin costs nothing";
  EXPECT_EQ(w->shown_dart(), -1) << "a press hides the last marker";
}

TEST_F(RestNpcTest, ABeggarsHitCanEndTheRunAndAnItemHeCannotFindCostsNothing) {
  // A draw of 0 up to the total always picks the first entry: always a hit.
  set_row("begger", 1, {{"money_cost2", 10}, {"event_w_list2", {1000, 0, 0}}, {"hit_hp", 50}});
  open_run();
  end_stage();
  ready_in_rest(100);
  attr().attr.set(Attr::hp, 1);
  scene->begger()->press(1, kFocus);
  seconds(2.0);
  EXPECT_EQ(attr().hp(), 0);
  EXPECT_EQ(scene->phase(), kel::DreamScape::Phase::over) << "the death flow starts in the rest";
}

TEST_F(RestNpcTest, AnItemPokeOnAPoolWithoutItemsIsRefusedUnpaid) {
  set_row("begger", 1,
          {{"money_cost2", 10}, {"event_w_list2", {0, 0, 1000}}, {"drop_pool_w_list", {1}}, {"drop_id_list", {"t-none"}}});
  open_run();
  end_stage();
  ready_in_rest(100);
  scene->begger()->press(1, kFocus);
  frame();
  if (scene->begger()->busy()) return;  // the 1-in-1001 hit
  seconds(0.1);
  EXPECT_EQ(data().gold(), 100);
  EXPECT_EQ(scene->begger()->dialog()->text(), kel::Begger::kCapText);
  EXPECT_EQ(scene->begger()->last_item(), nullptr);
  EXPECT_EQ(round().begger_count, 0) << "the visit's cap is not used up";
}

// What the wheel and the beggar say when they refuse, and that a refusal changes nothing.
TEST_F(RestNpcTest, RefusedSpinsAndPokesSayWhyAndCostNothing) {
  set_row("wheel", 1, {{"money_cost1", 10}, {"money_cost2", 500}, {"max_count", {1, 1}}});
  set_row("begger", 1, {{"money_cost2", 10}, {"event_w_list2", {0, 1000, 0}}});
  open_run();
  end_stage();
  ready_in_rest(50);
  kel::Wheel* w = scene->wheel();
  kel::Begger* b = scene->begger();
  w->press(1, kFocus);
  EXPECT_EQ(toast_texts().back(), kel::Wheel::kNoGoldText);
  w->press(0, kFocus);
  ASSERT_TRUE(w->busy());
  w->press(0, kFocus);
  EXPECT_EQ(toast_texts().back(), kel::Wheel::kBusyText);
  b->press(1, kFocus);
  ASSERT_TRUE(b->busy());
  b->press(1, kFocus);
  EXPECT_EQ(toast_texts().back(), kel::Begger::kBusyText);
  EXPECT_EQ(data().gold(), 30) << "one stake and one poke paid";
  seconds(8.2);
  const double gold = data().gold();
  w->press(0, kFocus);
  EXPECT_EQ(toast_texts().back(), kel::Wheel::kCapText);
  EXPECT_EQ(data().gold(), gold);
}

// The cap of a visit is drawn anew at every showing (resumed or not); five keeps it out of
// the way (a 1-in-1001 draw of 0 gives one).
const Json kFiveItems = {{"disppear_w_list", {0, 0, 0, 0, 1000}}};

// At stage 1 a poke always drops the beggar's item whose use brings a buff of two stages, and
// the wheel allows two spins; at stage 2 three spins.
void RestNpcTest::set_pending_buff_rows() {
  set_row("begger", 1,
          {{"event_w_list2", {0, 0, 1000}},
           {"buffs", Json::array({Json::array({"b-b-101001", 2})})},
           {"buffs_w_list", {1}},
           {"disppear_w_list", {0, 0, 1000}}});
  set_row("begger", 2, kFiveItems);
  set_row("wheel", 1, {{"max_count", {2, 2}}});
  set_row("wheel", 2, {{"max_count", {3, 3}}});
}

// At the first rest: the item poked out of the beggar used up (its buff now pends), and both
// spins of the wheel played.
void RestNpcTest::take_pending_buff_and_spin_twice() {
  scene->begger()->press(1, kFocus);
  seconds(3.3);
  ASSERT_NE(scene->begger()->last_item(), nullptr);
  scene->begger()->last_item()->handle_action(kel::Constant::Actions::RECYCLE);
  seconds(1.2);
  for (int i = 0; i < 2; ++i) {
    scene->wheel()->press(0, kFocus);
    seconds(8.2);
  }
}

// The check point of stage 2's settlement holds a beggar buff that ends after stage 3 and
// the wheel generator moved by two spins; after a resume the same pokes and spins give what
// they gave in the run that went on.
TEST_F(RestNpcTest, AResumedCheckPointKeepsThePendingBuffAndReplaysPokesAndSpins) {
  set_pending_buff_rows();
  open_run();
  end_stage();
  ready_in_rest(1000);
  take_pending_buff_and_spin_twice();
  if (HasFatalFailure()) return;
  const double won = round().get_number("wheel_award_c");
  walk_into_gate(0);
  seconds(1.2);
  end_stage();
  ASSERT_EQ(passed(), 2);
  EXPECT_EQ(round().get_type_v("begger_buff"), (Json{{"3", {"b-b-101001"}}}));
  const double gold = data().gold();

  // The pokes and spins of the run that goes on.
  auto play = [this] { return poke_and_spin(4, 3); };
  const std::vector<std::string> went_on = play();

  open();
  boot();
  set_row("begger", 2, kFiveItems);
  set_row("wheel", 2, {{"max_count", {3, 3}}});
  ASSERT_TRUE(services->challenge().check_point()->has_data());
  services->challenge().set_check_point_data();
  open_run(false);
  frame(2);
  ASSERT_TRUE(scene->resumed());
  EXPECT_TRUE(scene->begger()->visible());
  EXPECT_TRUE(scene->wheel()->visible());
  EXPECT_EQ(data().gold(), gold);
  EXPECT_EQ(round().get_number("wheel_award_c"), won);
  EXPECT_EQ(round().get_type_v("begger_buff"), (Json{{"3", {"b-b-101001"}}}));
  ASSERT_TRUE(kel::combat::find<kel::C_Buff>(scene->player()->entity_id)->has("b-b-101001"));
  EXPECT_EQ(play(), went_on);
  // The pending buff still ends on time.
  const double max_hp = attr().get_attr(Attr::max_hp);
  walk_into_gate(0);
  seconds(1.2);
  end_stage();
  EXPECT_EQ(passed(), 3);
  EXPECT_FALSE(kel::combat::find<kel::C_Buff>(scene->player()->entity_id)->has("b-b-101001"));
  EXPECT_EQ(attr().get_attr(Attr::max_hp), max_hp - 2);
}

}  // namespace

namespace {

// Restored buffs run no handler: a beggar's blindness still held when the run was saved
// limits the view again after the resume, and still ends with its record.
TEST_F(RestNpcTest, ABlindnessHeldAtTheCheckPointLimitsTheViewAfterTheResume) {
  open_run();
  end_stage();
  set_row("begger", 1, {{"buffs", Json::array({Json::array({"b-b-101008", 2})})}, {"buffs_w_list", {1}}});
  ASSERT_TRUE(kel::BeggerUtil::begger_item_buff(scene->player()->entity_id));
  EXPECT_TRUE(services->effect().blind_state);
  walk_into_gate(0);
  seconds(1.2);
  end_stage();
  ASSERT_EQ(passed(), 2);

  open();
  boot();
  services->challenge().set_check_point_data();
  open_run(false);
  frame(2);
  ASSERT_TRUE(scene->resumed());
  EXPECT_TRUE(services->effect().blind_state);
  walk_into_gate(0);
  seconds(1.2);
  end_stage();
  EXPECT_FALSE(services->effect().blind_state) << "the record ends it at the settlement of stage 3";
}

}  // namespace

namespace {

// What a run has come to at a settlement: its bounties, its money and the hero as he stands.
struct RunOutcome {
  Json bounties;
  double gold = 0;
  double paid = 0;
  std::vector<std::string> box;
  Json begger_buff;
  double wheel_won = 0;
  std::vector<std::string> buffs;
  double max_hp = 0;
  double hp = 0;
  bool operator==(const RunOutcome&) const = default;
};
void PrintTo(const RunOutcome& o, std::ostream* os) {
  *os << o.bounties.dump() << " gold " << o.gold << " paid " << o.paid << " box " << o.box.size() << " begger "
      << o.begger_buff.dump() << " wheel " << o.wheel_won << " hp " << o.hp << "/" << o.max_hp << " buffs";
  for (const std::string& b : o.buffs) *os << ' ' << b;
  for (const std::string& b : o.box) *os << " box:" << b;
}

// One check point holding all that runs between stages at once: a bounty of three stages with
// a hit point cut at every stage start, a bounty of two stages to pass, a beggar buff that ends
// after stage 3 and the wheel generator moved by two spins. Resumed, the rest's pokes and spins
// and the stage after it come out as in the run that never stopped: the pass bounty pays, the
// beggar buff ends, the kill bounty runs on.
TEST_F(RestNpcTest, ACheckPointWithABountyABeggarBuffAndSpinsUsedResumesAsTheRunThatWentOn) {
  set_pending_buff_rows();
  auto outcome = [this] {
    RunOutcome o;
    const eng::EntityId hero = scene->player()->entity_id;
    o.bounties = services->challenge().bounties().reward_raw_data(hero);
    o.gold = data().gold();
    o.paid = round().get_number("reward_count");
    o.box = services->challenge().bounties().get_reward_box(hero);
    o.begger_buff = round().get_type_v("begger_buff");
    o.wheel_won = round().get_number("wheel_award_c");
    for (const kel::BuffPtr& b : kel::combat::find<kel::C_Buff>(hero)->buff_data_list()) o.buffs.push_back(b->buff_id);
    std::sort(o.buffs.begin(), o.buffs.end());
    o.max_hp = attr().get_attr(Attr::max_hp);
    o.hp = attr().get_attr(Attr::hp);
    return o;
  };
  // The rest's pokes and spins, then the next stage with a few kills, from a fixed seed.
  auto go_on = [this] {
    eng::global_rng().set_seed(3131);
    const std::vector<std::string> seen = poke_and_spin(3, 3);
    close_popups();
    walk_into_gate(0);
    seconds(3.0);
    for (int i = 0; i < 4; ++i) round().kill_normal_add();
    seconds(2.0);
    end_stage();
    return seen;
  };

  open_run();
  end_stage();
  ready_in_rest(1000);
  kel::ChallengeService& c = services->challenge();
  round().add_money(100);
  c.reward_tasks() = {{13305, "", false}, {12101, "", false}};
  ASSERT_TRUE(c.accept_reward(13305));
  ASSERT_TRUE(c.accept_reward(12101));
  take_pending_buff_and_spin_twice();
  if (HasFatalFailure()) return;
  walk_into_gate(0);
  seconds(3.0);
  for (int i = 0; i < 5; ++i) round().kill_normal_add();
  seconds(2.0);
  end_stage();
  ASSERT_EQ(passed(), 2);
  const RunOutcome saved = outcome();
  ASSERT_EQ(c.get_reward_data().size(), 2u) << "both bounties still run at the second rest";
  EXPECT_EQ(saved.begger_buff, (Json{{"3", {"b-b-101001"}}}));
  EXPECT_GT(saved.wheel_won, 0);
  // The check point of this rest, kept aside: the run that goes on writes the next one.
  const std::string cp_path = kel::CheckPoint().path();
  const std::string kept = cp_path + ".rest2";
  std::filesystem::copy_file(cp_path, kept, std::filesystem::copy_options::overwrite_existing);

  const std::vector<std::string> went_on = go_on();
  ASSERT_EQ(passed(), 3);
  const RunOutcome straight = outcome();
  EXPECT_EQ(straight.paid, saved.paid + 1) << "the pass bounty paid at the settlement of stage 3";
  EXPECT_EQ(straight.box.size(), saved.box.size() + 1);
  EXPECT_EQ(straight.bounties.size(), 1u) << "the kill bounty runs on";
  EXPECT_FALSE(std::binary_search(straight.buffs.begin(), straight.buffs.end(), "b-b-101001")) << "the beggar buff ended";

  open();
  std::filesystem::copy_file(kept, cp_path, std::filesystem::copy_options::overwrite_existing);
  boot();
  set_row("begger", 2, kFiveItems);
  set_row("wheel", 2, {{"max_count", {3, 3}}});
  services->challenge().set_check_point_data();
  open_run(false);
  frame(2);
  ASSERT_TRUE(scene->resumed());
  EXPECT_EQ(outcome(), saved) << "bounties, the pending buff, the spins' winnings and the hero come back";
  EXPECT_EQ(go_on(), went_on);
  EXPECT_EQ(outcome(), straight);
}

}  // namespace

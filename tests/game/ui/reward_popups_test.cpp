// The bounty popups and the tracker: a card's texts, the board's acceptance (gold short,
// accepted, an accepted gold bounty staying taken when the board opens again), the payout's
// cards and its OK-only close, and the tracker's rows within its 2 s.
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "game/combat/buff/c_buff.h"
#include "game/combat/c_reward.h"
#include "game/core/setting.h"
#include "game/services/data_service.h"
#include "game/tables/row_access.h"
#include "game/ui/item_tooltip.h"
#include "game/ui/popups/reward_modal.h"
#include "game/ui/reward_main_label.h"
#include "support/popup_fixture.h"

namespace {

using namespace kel;
using Json = nlohmann::ordered_json;

// Builds one bounty row in memory. desc and desc_v_array are read in parallel: entry 0 pairs 奖励金币
// with "25", entry 1 pairs 敌人伤害 with "0". item_pool is filled for an "item" award and left empty
// for any other. Every row costs 10 and has a condition_v of 2, and the sums in the tests rest on
// those two numbers.
Json row_of(int64_t id, const std::string& condition, const std::string& award, Json over = Json::object()) {
  Json r = {{"mission_id", id},        {"pool", Json::array({"p"})},
            {"cost", 10},              {"award_type", award},
            {"money_add", 25},         {"item_pool", award == "item" ? "test-drop" : ""},
            {"buffs_f", Json::array()}, {"buffs_t", Json::array()},
            {"condition_name", condition}, {"condition_v", 2},
            {"res_stage", 2},          {"rarity", 2},
            {"brief_desc", "击杀"},    {"sub_desc", "击杀两个敌人"},
            {"desc", Json::array({"奖励金币", "敌人伤害"})}, {"desc_v_array", Json::array({"25", "0"})}};
  // Merged last, so a key in over replaces the one above; an array given there replaces the whole
  // array instead of being appended.
  r.update(over);
  return r;
}

class RewardPopupsTest : public test_support::PopupFixture {
 protected:
  // Gives the services one player with the four components the bounty code works on, then one drop
  // pool and three rows. The base set-up has to run first, because each later step goes through
  // services.
  void SetUp() override {
    PopupFixture::SetUp();
    auto attr = std::make_unique<C_RoleAttr>();
    attr->role_type = "player";
    hero = services->entities().create(std::move(attr), std::make_unique<C_RoundData>(), std::make_unique<C_Buff>(),
                                       std::make_unique<C_Reward>());
    // The component learns its owner's id here, after create() has handed the id out.
    services->entities().get<C_Reward>(hero)->set_entity_id(hero);
    // The challenge service and the data service each keep their own player id, so both are
    // pointed at the same entity; otherwise charges, kills and bounties could land on different
    // owners.
    services->challenge().set_player_id(hero);
    services->data_service().p_entity_id = hero;
    // The pool name matches item_pool in row 702. With a single entry the draw can give nothing
    // but t-100101, which lets the tests name the prize.
    services->setting().drop_no_rarity_pool["test-drop"] = {"t-100101"};
    // 701 pays gold for kills, 702 pays an item for kills, 703 pays gold for passed stages.
    for (const Json& r : {row_of(701, "kill_normal", "money"), row_of(702, "kill_normal", "item"),
                          row_of(703, "pass_stage", "money")}) {
      services->setting().put_row("reward", RowKey(r["mission_id"].get<int64_t>()), std::make_shared<Json>(r));
    }
  }
  C_RoundData& round() { return *services->entities().get<C_RoundData>(hero); }
  C_Reward& reward() { return *services->entities().get<C_Reward>(hero); }
  // The cast is unchecked: the module kept under this ShownType has to be a RewardModal. payout()
  // relies on the same rule for its own type.
  RewardModal& board() { return *static_cast<RewardModal*>(host->module(ShownType::RewardBoard)); }
  RewardSettlementModal& payout() {
    return *static_cast<RewardSettlementModal*>(host->module(ShownType::RewardPayout));
  }

  eng::EntityId hero = eng::kNoEntity;
};

TEST_F(RewardPopupsTest, ACardShowsItsRowAndAValueOfZeroAsNone) {
  RewardItem& card = *board().card(0);
  // The card is driven directly, without opening the board, so what it shows comes from setup()
  // alone.
  card.setup(services->setting().rewards.find(RowKey(int64_t{701})));
  EXPECT_TRUE(card.visible());
  // No text in the row holds this title, so the card derives it and does not copy it.
  EXPECT_EQ(card.reward_type()->text(), "白银挑战");
  // The accessor names differ from the columns: condition_v() shows sub_desc and mission_type()
  // shows brief_desc.
  EXPECT_EQ(card.condition_v()->text(), "击杀两个敌人");
  EXPECT_EQ(card.mission_type()->text(), "击杀");
  EXPECT_EQ(card.buff_label(0)->text(), "奖励金币");
  EXPECT_EQ(card.value_label(0)->text(), "25");
  EXPECT_EQ(card.buff_label(1)->text(), "敌人伤害");
  EXPECT_EQ(card.value_label(1)->text(), "") << "a value of \"0\" is none";
  // The row has two description entries, so the third label stays blank.
  EXPECT_EQ(card.buff_label(2)->text(), "");
  EXPECT_EQ(card.button_ok()->text(), "接受");
  // This call turns an offer into a running bounty: the button text changes from 接受 to 进行中....
  card.set_item_id("");
  EXPECT_EQ(card.button_ok()->text(), "进行中...") << "a gold bounty shows its frame, still running";
  EXPECT_EQ(card.icon()->text(), "?");
  // A null row is accepted and hides the card.
  card.setup(nullptr);
  EXPECT_FALSE(card.visible());
}

TEST_F(RewardPopupsTest, TheBoardChargesOnceForEachOfferAndAnAcceptedGoldBountyStaysTaken) {
  ChallengeService& c = services->challenge();
  // The offers are written straight into the service, so they are fixed and not drawn.
  c.reward_tasks() = {{701, "", false}, {702, "", false}};
  // 15 gold pays for one offer at 10 but not for two: 15 - 10 leaves 5, which is less than 10.
  round().add_money(15);
  host->shown(ShownType::RewardBoard);
  frame(15);
  EXPECT_TRUE(board().card(0)->visible());
  EXPECT_TRUE(board().card(1)->visible());
  EXPECT_FALSE(board().card(2)->visible()) << "two offers, two cards";
  EXPECT_EQ(board().gold_label()->text(), "金币 15");

  // The handler is called directly, past the button. A refusal must therefore come from the
  // acceptance itself and not from a disabled button.
  board().on_accept(board().card(0));
  EXPECT_EQ(round().money(), 5);
  EXPECT_TRUE(board().card(0)->button_ok()->disabled());
  EXPECT_EQ(board().gold_label()->text(), "金币 5") << "the gold shown follows the charge";
  board().on_accept(board().card(1));
  EXPECT_EQ(round().money(), 5) << "gold short: nothing charged";
  EXPECT_FALSE(board().card(1)->button_ok()->disabled()) << "and the offer stays open";
  EXPECT_EQ(reward().reward_list.size(), 1u);

  // 5 + 100 = 105 covers the second offer and leaves 95.
  round().add_money(100);
  board().on_accept(board().card(1));
  EXPECT_EQ(board().card(1)->item_id(), "t-100101") << "the prize shows once accepted";
  // The prize's tooltip while the pointer is over its frame; none for a gold bounty.
  board().card(1)->icon_frame()->mouse_entered.emit();
  EXPECT_TRUE(board().card(1)->tips()->visible());
  EXPECT_EQ(board().card(1)->tips()->shown().name,
            text_of(services->setting().item_cfg.find("t-100101")->row(), "name"));
  board().card(1)->icon_frame()->mouse_exited.emit();
  EXPECT_FALSE(board().card(1)->tips()->visible());
  board().card(0)->icon_frame()->mouse_entered.emit();
  EXPECT_FALSE(board().card(0)->tips()->visible());
  // The board is closed and shown again to check that a taken offer is remembered beyond one
  // opening of the popup.
  host->close();
  frame(15);
  // Opened again: both stay taken, the gold bounty too, and pressing it charges nothing.
  host->shown(ShownType::RewardBoard);
  frame(15);
  EXPECT_TRUE(board().card(0)->button_ok()->disabled());
  EXPECT_TRUE(board().card(1)->button_ok()->disabled());
  // Read just before the press, so the comparison holds whatever the earlier charges came to. The
  // list size below shows that no second entry was added either.
  const double gold = round().money();
  board().on_accept(board().card(0));
  EXPECT_EQ(round().money(), gold);
  EXPECT_EQ(reward().reward_list.size(), 2u);
}

TEST_F(RewardPopupsTest, ThePayoutShowsOneCardPerEndedBountyAndClosesOnlyOnOk) {
  ChallengeService& c = services->challenge();
  c.reward_tasks() = {{701, "", false}, {702, "", false}};
  round().add_money(100);
  // Accepted through the service without the board; 100 gold covers both costs of 10.
  ASSERT_TRUE(c.accept_reward(701));
  ASSERT_TRUE(c.accept_reward(702));
  // Each kill counts for both bounties, since both use kill_normal and need 2. The kills come
  // after the acceptance.
  round().kill_normal_add();
  round().kill_normal_add();
  // Both met (two kills); a second payout finds nothing.
  ASSERT_EQ(c.award_reward().size(), 2u);
  // The popup opens after award_reward() has ended both bounties, so its cards have to come from
  // what that call left behind.
  host->shown(ShownType::RewardPayout);
  frame(15);
  EXPECT_TRUE(payout().card(0)->visible());
  EXPECT_TRUE(payout().card(0)->state());
  EXPECT_EQ(payout().card(1)->item_id(), "t-100101");
  EXPECT_FALSE(payout().card(2)->visible());
  EXPECT_FALSE(payout().card(0)->button_ok()->visible()) << "the payout's cards have no accept button";
  key(SDLK_ESCAPE);
  frame(15);
  EXPECT_TRUE(host->visible()) << "cancel does not close the payout";
  payout().button_ok()->pressed.emit();
  frame(15);
  EXPECT_FALSE(host->visible());
}

TEST_F(RewardPopupsTest, TheTrackerShowsEachRunningBountyWithinTwoSeconds) {
  auto* tracker = tree->root()->make_child<RewardMainLabel>();
  ChallengeService& c = services->challenge();
  c.reward_tasks() = {{701, "", false}, {703, "", false}};
  round().add_money(100);
  // Set before the acceptance, so the stage bounty starts from 4: progress is 4 - 4 = 0 now and 5
  // - 4 = 1 after the next stage.
  round().set_type_v("passed_stage", 4);
  ASSERT_TRUE(c.accept_reward(701));
  ASSERT_TRUE(c.accept_reward(703));
  // Overwrites the need of 2 from the row, so that the two numbers in the label differ and their
  // order can be checked.
  reward().reward_list[0].need = 30;
  reward().reward_list[0].now = 12;
  frame(60);
  EXPECT_EQ(tracker->label_progress(0)->text(), "") << "not before its interval";
  // With frames of 1/60 s, 60 + 62 = 122 frames, just past the 2 s at which the tracker refreshes.
  frame(62);
  EXPECT_EQ(tracker->label_name(0)->text(), "·白银挑战");
  EXPECT_EQ(tracker->label_mission(0)->text(), "击杀敌人");
  EXPECT_EQ(tracker->label_progress(0)->text(), "(12 / 30)");
  EXPECT_EQ(tracker->label_mission(1)->text(), "顺利通关");
  EXPECT_EQ(tracker->label_progress(1)->text(), "(0 / 2)") << "a stage bounty accepted after stage 4";
  EXPECT_EQ(tracker->label_name(2)->text(), "") << "two bounties, the third row blank";
  round().set_type_v("passed_stage", 5);
  // Again a little over 2 s (120 frames), so one more refresh has happened since the stage count
  // changed.
  frame(125);
  EXPECT_EQ(tracker->label_progress(1)->text(), "(1 / 2)");
}

}  // namespace

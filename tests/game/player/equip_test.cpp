// The hero's equipment record: suit tiers by pieces worn and stand-in pieces, weapon tiers
// on matching weapons only (also on a weapon mounted later), exactly what a piece applied
// taken back at a cap, hit points that follow a lowered maximum, the bag's merges, swaps
// between the bag and the slots, the skins a piece dresses the hero with, and ids with no
// row.
#include "game/player/c_equip.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"

#include "game/combat/buff/c_buff.h"
#include "game/combat/c_round_data.h"
#include "game/core/setting.h"
#include "game/player/player_items.h"
#include "game/player/skin_service.h"
#include "hero_fixture.h"

using namespace hero_test;

namespace {

// The five rarity-3 pieces of the tactical suit: body, hat, glass, waist, shoe. Its tiers:
// 2 crit rate on the hero, 3 bullets on ranged weapons, 4 range on the hero, 5 crit damage
// on ranged weapons.
const char* const kSuit[] = {"e-100031", "e-100032", "e-100033", "e-100034", "e-100035"};
const char* const kSlots[] = {"body", "hat", "glass", "waist", "shoe"};
const char* const kTierBuff[] = {nullptr, nullptr, "b-s-10002", "b-s-10003", "b-s-10004", "b-s-10005"};
constexpr const char* kRanged = "w-100021";
constexpr const char* kMelee = "w-100091";

class EquipTest : public HeroFixture {
 protected:
  void SetUp() override {
    HeroFixture::SetUp();
    // The components' own records, not the fixture's recorder.
    set_player_items_port(nullptr);
  }
  C_Equip& equip() { return *services->entities().get<C_Equip>(hero->entity_id); }
  C_Buff& buffs(eng::EntityId id) { return *services->entities().get<C_Buff>(id); }
  void set_instead(int n) {
    const double before = attr_of(hero->entity_id).attr.get(Attr::suit_instead_count);
    attr_of(hero->entity_id).attr.set(Attr::suit_instead_count, n);
    player_items().suit_instead_count_changed(hero->entity_id, n - before);
  }
  // Which of tiers 2..5 hold: the hero's tiers on the hero, the weapon tiers on the ranged
  // weapon in "r"; the melee weapon in "l" never gets one.
  std::vector<int> tiers() {
    std::vector<int> out;
    const eng::EntityId ranged = hero->hand_weapon_entity("r");
    const eng::EntityId melee = hero->hand_weapon_entity("l");
    for (int n = 2; n <= 5; ++n) {
      const bool on_weapon = n == 3 || n == 5;
      if (buffs(on_weapon ? ranged : hero->entity_id).has(kTierBuff[n])) out.push_back(n);
      EXPECT_FALSE(buffs(melee).has(kTierBuff[n])) << "tier " << n << " reached the melee weapon";
      if (on_weapon) {
        EXPECT_FALSE(buffs(hero->entity_id).has(kTierBuff[n])) << n;
      }
    }
    return out;
  }
  Player* hero = nullptr;
};

TEST_F(EquipTest, SuitTiersFollowThePiecesWornAndTheStandInPieces) {
  hero = make_hero();
  ASSERT_TRUE(hero->wear_weapon(kRanged, hero->entity_id, "r"));
  ASSERT_TRUE(hero->wear_weapon(kMelee, hero->entity_id, "l"));
  for (int instead : {0, 1, 2}) {
    set_instead(instead);
    auto expected = [&](int pieces) {
      std::vector<int> out;
      if (pieces == 0) return out;  // stand-in pieces alone make no suit
      for (int n = 2; n <= std::min(5, pieces + instead); ++n) out.push_back(n);
      return out;
    };
    for (int k = 0; k < 5; ++k) {
      ASSERT_TRUE(equip().wear_equip(kSuit[k]));
      EXPECT_EQ(tiers(), expected(k + 1)) << "instead " << instead << ", " << k + 1 << " pieces";
      EXPECT_EQ(equip().suit_count("s-1000"), k + 1 + instead);
    }
    for (int k = 4; k >= 0; --k) {
      ASSERT_TRUE(equip().drop_equip(kSlots[k]));
      EXPECT_EQ(tiers(), expected(k)) << "instead " << instead << ", down to " << k << " pieces";
    }
    EXPECT_TRUE(equip().suit_dic.empty());
  }
}

TEST_F(EquipTest, StandInPiecesComingAndGoingCrossTiersBothWays) {
  hero = make_hero();
  ASSERT_TRUE(hero->wear_weapon(kRanged, hero->entity_id, "r"));
  ASSERT_TRUE(hero->wear_weapon(kMelee, hero->entity_id, "l"));
  equip().wear_equip(kSuit[0]);
  equip().wear_equip(kSuit[1]);
  EXPECT_EQ(tiers(), (std::vector<int>{2}));
  set_instead(1);
  EXPECT_EQ(tiers(), (std::vector<int>{2, 3}));
  set_instead(3);
  EXPECT_EQ(tiers(), (std::vector<int>{2, 3, 4, 5}));
  set_instead(0);
  EXPECT_EQ(tiers(), (std::vector<int>{2}));
  EXPECT_EQ(equip().get_diff_suit_count(), 1);
}

TEST_F(EquipTest, AWeaponTierReachesARangedWeaponMountedLaterAndLeavesWithIt) {
  hero = make_hero();
  ASSERT_TRUE(hero->wear_weapon(kMelee, hero->entity_id, "l"));
  for (int k = 0; k < 3; ++k) equip().wear_equip(kSuit[k]);
  EXPECT_FALSE(buffs(hero->hand_weapon_entity("l")).has(kTierBuff[3]));
  ASSERT_TRUE(hero->wear_weapon(kRanged, hero->entity_id, "r"));
  EXPECT_TRUE(buffs(hero->hand_weapon_entity("r")).has(kTierBuff[3])) << "given on mounting";
  EXPECT_EQ(equip().worn("r"), kRanged);
  hero->drop_weapon("r");
  EXPECT_EQ(equip().worn("r"), "");
  // Dropping the third piece with no ranged weapon worn takes nothing from anyone.
  EXPECT_TRUE(equip().drop_equip(kSlots[2]));
  EXPECT_EQ(equip().suit_count("s-1000"), 2);
}

TEST_F(EquipTest, APieceTakesBackExactlyWhatItAppliedAndHitPointsFollowTheMaximum) {
  hero = make_hero();
  C_RoleAttr& a = attr_of(hero->entity_id);
  round_of(hero->entity_id).set_type_v("lock_attr_max_dic", Json{{"crit_rate", 5}});
  a.attr.set(Attr::crit_rate, 4);
  // The rarity-4 body gives crit rate 3, of which the cap lets 1 through.
  ASSERT_TRUE(equip().wear_equip("e-100041"));
  EXPECT_EQ(a.attr.get(Attr::crit_rate), 5);
  equip().drop_equip("body");
  EXPECT_EQ(a.attr.get(Attr::crit_rate), 4) << "not 2: only the 1 that went on comes off";

  // A max_hp piece off: the hit points come down with the maximum.
  const double top = a.get_attr(Attr::max_hp);
  ASSERT_TRUE(equip().wear_equip("e-100032"));  // max_hp +3
  a.attr.set(Attr::hp, top + 3);
  equip().drop_equip("hat");
  EXPECT_EQ(a.get_attr(Attr::max_hp), top);
  EXPECT_EQ(a.hp(), top);
}

TEST_F(EquipTest, TheBagMergesEqualItemsAndRefusesAFifthItem) {
  hero = make_hero();
  const std::string A = "e-100031", A1 = "e-100041", A2 = "e-100051", B = "e-100032", B1 = "e-100042";
  const std::string top = "e-100051";  // no next item: never merges
  using Bag = std::array<std::string, 4>;
  const struct {
    Bag before;
    std::string put;  // "" runs the merge pass alone
    bool accepted;
    Bag after;
  } cases[] = {
      {{A, "", "", ""}, A, true, {A1, "", "", ""}},
      {{"", A, "", ""}, A, true, {A1, "", "", ""}},
      {{A, B, A, B}, "", true, {A1, B1, "", ""}},
      {{A, A, A, ""}, "", true, {A, A1, "", ""}},
      {{A1, A, "", ""}, A, true, {A2, "", "", ""}},
      {{top, "", "", ""}, top, true, {top, top, "", ""}},
      {{A, B, top, "e-100033"}, "e-100034", false, {A, B, top, "e-100033"}},
  };
  for (const auto& c : cases) {
    equip().bag = c.before;
    const bool ok = c.put.empty() ? (equip().check_merge_bag(), true) : equip().in_bag(c.put);
    EXPECT_EQ(ok, c.accepted) << c.put;
    EXPECT_EQ(equip().bag, c.after) << c.before[0] << "," << c.before[1] << "," << c.before[2] << " + " << c.put;
  }
}

TEST_F(EquipTest, ExchangingABagPieceSwapsItWithTheWornOneWithEverythingItBrings) {
  hero = make_hero();
  C_RoleAttr& a = attr_of(hero->entity_id);
  const double range = a.attr.get(Attr::atk_range);
  equip().wear_equip("e-200011");  // a basic body of no suit, def +1
  equip().wear_equip(kSuit[1]);
  equip().bag = {kSuit[0], "", "", ""};
  ASSERT_TRUE(equip().exchange(0));
  EXPECT_EQ(equip().worn("body"), kSuit[0]);
  EXPECT_EQ(equip().bag[0], "e-200011");
  EXPECT_EQ(a.attr.get(Attr::atk_range), range + 15);
  EXPECT_TRUE(buffs(hero->entity_id).has(kTierBuff[2])) << "the swap made two pieces of the suit";
  EXPECT_NE(std::find(equip().suits.begin(), equip().suits.end(), "cloth/cloth_02_b"), equip().suits.end());
  EXPECT_EQ(std::find(equip().suits.begin(), equip().suits.end(), "cloth/cloth_10_a"), equip().suits.end());
  // A weapon into a hand, the hand's old weapon into the bag.
  ASSERT_TRUE(hero->wear_weapon(kMelee, hero->entity_id, "l"));
  equip().bag[1] = kRanged;
  ASSERT_TRUE(equip().exchange(1, "l"));
  EXPECT_EQ(hero->hand_weapon("l"), kRanged);
  EXPECT_EQ(equip().bag[1], kMelee);
  EXPECT_FALSE(equip().exchange(1, "hat")) << "a weapon goes into a hand only";
  EXPECT_FALSE(equip().exchange(3)) << "an empty place";
}

TEST_F(EquipTest, HandsAndPiecesChangeTheSkinsTheHeroShows) {
  hero = make_hero();
  auto has = [&](const char* part) {
    return std::find(equip().suits.begin(), equip().suits.end(), part) != equip().suits.end();
  };
  EXPECT_TRUE(has(C_Equip::Hand_L_Str));
  ASSERT_TRUE(hero->wear_weapon(kMelee, hero->entity_id, "l"));
  EXPECT_TRUE(has(C_Equip::Hand_L_Use_Str));
  EXPECT_FALSE(has(C_Equip::Hand_L_Str));
  hero->drop_weapon("l");
  EXPECT_TRUE(has(C_Equip::Hand_L_Str));
  equip().wear_equip(kSuit[1]);
  EXPECT_TRUE(has("cap/cap_02_b"));
  EXPECT_EQ(equip().get_rarity_count(3), 1);
  equip().drop_equip("hat");
  EXPECT_FALSE(has("cap/cap_02_b"));
}

TEST_F(EquipTest, WornPiecesDressTheHeroAndTheirPartsGoWithThem) {
  hero = make_hero();
  auto part = [&](const char* node) { return dynamic_cast<SkinAttachment*>(hero->attachments.at(node).get())->part; };
  equip().wear_equip("e-100032");   // cap/cap_02_b
  equip().wear_equip("e-100035");   // shoe/shoe_02_b
  equip().wear_equip("e-101133");   // a beard on the glasses' slot
  equip().wear_equip("e-101131");   // a flag as the body piece
  EXPECT_EQ(part("Cap"), "cap_02_b");
  EXPECT_EQ(part("Shoel"), "shoe_02_b_l");
  EXPECT_EQ(part("Shoer"), "shoe_02_b_r");
  EXPECT_EQ(part("Beard"), "beard_12_b");
  EXPECT_EQ(part("Flag"), "flag_12_b");
  EXPECT_EQ(part("Cloth"), "") << "a flag and a cloth never show together";
  equip().drop_equip("body");
  equip().wear_equip("e-100031");   // cloth/cloth_02_b
  EXPECT_EQ(part("Cloth"), "cloth_02_b");
  EXPECT_EQ(part("Flag"), "");
  equip().drop_equip("glass");
  equip().drop_equip("hat");
  EXPECT_EQ(part("Beard"), "") << "the beard goes with its item";
  EXPECT_EQ(part("Cap"), "");
  EXPECT_EQ(part("Shoel"), "shoe_02_b_l");
}

TEST_F(EquipTest, IdsWithNoRowAreRefusedAndAPieceOfAMissingSuitStillWears) {
  hero = make_hero();
  EXPECT_FALSE(equip().wear_equip("e-999999"));
  EXPECT_TRUE(equip().equip.empty());
  EXPECT_FALSE(equip().drop_equip("hat")) << "nothing worn there";
  Json row = services->setting().equip.row("e-100032") ? *services->setting().equip.row("e-100032") : Json();
  row["equip_id"] = "e-100039";
  row["suit_id"] = "s-9999";
  services->setting().put_row("equip", RowKey("e-100039"), std::make_shared<Json>(row));
  const double hp = attr_of(hero->entity_id).attr.get(Attr::max_hp);
  EXPECT_TRUE(equip().wear_equip("e-100039"));
  EXPECT_EQ(attr_of(hero->entity_id).attr.get(Attr::max_hp), hp + 3);
  EXPECT_EQ(equip().suit_count("s-9999"), 1) << "counted, with no tier to grant";
  EXPECT_TRUE(equip().drop_equip("hat"));
  EXPECT_EQ(attr_of(hero->entity_id).attr.get(Attr::max_hp), hp);

  // A saved bag naming an id that no table has: that place comes back empty, the rest as saved.
  eng::log::Capture log;
  player_items().set_bag(hero->entity_id, {"e-100031", "e-nope", "", "w-100021"});
  EXPECT_EQ(equip().bag, (std::array<std::string, 4>{"e-100031", "", "", "w-100021"}));
  EXPECT_EQ(log.count("'e-nope' is no item"), 1);
  EXPECT_FALSE(equip().exchange(1)) << "nothing there";
}

}  // namespace

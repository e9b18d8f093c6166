// The buff rows that the beggar, the demon and the wheel hand out, applied as the characters
// apply them (the hero as owner, the text floating up) with the stage over: each attribute
// row adds its value and says so in its text, stacks to five layers and says when it is
// capped; the beggar's rows end with their record; the blindness counts once however often
// it is taken and the view clears with its last record.
#include <gtest/gtest.h>

#include <regex>

#include "game/combat/combat_fixture.h"
#include "game/core/event_bus.h"
#include "game/core/effect_service.h"
#include "game/run/begger_util.h"
#include "game/run/npc_gift.h"
#include "game/tables/attr_names.h"
#include "game/tables/row_access.h"

using namespace combat_test;

namespace {

// Collects the floating texts in the order they arrive, next to the combat world of the base
// fixture.
class NpcBuffRowsTest : public CombatFixture {
 protected:
  // The base must run first, since it provides the services and the tree used here. Battle status
  // is switched off to put the stage in its finished state.
  void SetUp() override {
    CombatFixture::SetUp();
    challenge().battle_status = false;
    services->event_bus().took_buff.connect(tree->root(), [this](std::string text, int) { texts.push_back(text); });
  }
  // The blind state is reset while the services are still up, before the base fixture takes its
  // world down.
  void TearDown() override {
    services->effect().blind_state = false;
    CombatFixture::TearDown();
  }
  // A new hero per use starts without layers from earlier rows, and with hit points equal to the
  // maximum.
  eng::EntityId fresh_hero() {
    return make_player(attrs({{Attr::max_hp, 200}, {Attr::hp, 200}, {Attr::def, 20}, {Attr::speed, 100}}))
        ->entity_id;
  }
  std::vector<std::string> keys(const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& [key, row] : buff_table().data) {
      const std::string k = text_of(*row, "buff_id");
      if (k.rfind(prefix, 0) == 0) out.push_back(k);
    }
    return out;
  }
  const Row& row(const std::string& key) { return *buff_table().row(key); }
  std::vector<std::string> texts;
};

// The signed number of a text such as "恶魔的代价：护甲-10" or "乞丐的爱：吸血+0.01%".
double number_in(const std::string& desc) {
  std::smatch m;
  // The sign is required and the number must end the text, with or without a percent sign, which
  // is not converted: "+0.01%" gives 0.01. A text without such a number gives 0.
  static const std::regex kNumber("([+-][0-9.]+)%?$");
  return std::regex_search(desc, m, kNumber) ? std::stod(m[1]) : 0.0;
}

TEST_F(NpcBuffRowsTest, EachAttributeRowAddsItsValueStacksToFiveAndSaysWhenCapped) {
  // The row counts include rows that are not attribute rows; those are skipped only after
  // counting.
  const struct {
    const char* prefix;
    size_t rows;
    const char* harm;
    const char* help;
  } givers[] = {{"b-b-", 15, "乞丐的呕吐物：", "乞丐的爱："},
                {"b-d-", 27, "恶魔的代价：", "恶魔的怜悯："},
                {"b-wh-", 24, "", "小丑的赠礼："}};
  for (const auto& g : givers) {
    // Without the count, a wrong prefix would give an empty list and the loop below would pass
    // without testing anything.
    const std::vector<std::string> ks = keys(g.prefix);
    EXPECT_EQ(ks.size(), g.rows) << g.prefix;
    for (const std::string& key : ks) {
      SCOPED_TRACE(key);
      const Row& r = row(key);
      if (text_of(r, "up_func") != "set_attr") continue;  // the blindness, below
      const Row& args = *cell_of(r, "up_func_args");
      const Attr a = *attr_from_name(text_of(args, "attrName"));
      const double v = real_of(args, "attrValue");
      const std::string desc = text_of(r, "desc");
      EXPECT_EQ(int_of(r, "max_layer"), 5);
      EXPECT_EQ(text_of(r, "down_func"), "clear_layer_count_attr");
      EXPECT_NEAR(number_in(desc), v, 1e-9) << "the text gives the row's value";
      EXPECT_EQ(desc.rfind(v < 0 ? g.harm : g.help, 0), 0u) << "the giver's phrase fits the sign";

      const eng::EntityId hero = fresh_hero();
      const double base = attr_of(hero).attr.get(a);
      // Drops what earlier rows left, so that front and back are the first and sixth text of this
      // row.
      texts.clear();
      // The sixth gift is still accepted although it adds no layer. For a row of -10 the attribute
      // ends at base - 50, not - 60.
      for (int i = 1; i <= 6; ++i) ASSERT_TRUE(give_npc_buff(hero, key));
      EXPECT_NEAR(attr_of(hero).attr.get(a), base + 5 * v, 1e-9) << "the sixth adds nothing";
      EXPECT_EQ(texts.front(), desc);
      EXPECT_EQ(texts.back(), desc + kGiftCappedNote);
      // The hero started at full health, so current hit points have to follow the maximum up or
      // down.
      if (a == Attr::max_hp) EXPECT_EQ(attr_of(hero).hp(), attr_of(hero).get_attr(Attr::max_hp));
      // Six gifts need six removals although only five layers exist.
      for (int i = 0; i < 6; ++i) buffs_of(hero).del_buff(key);
      EXPECT_NEAR(attr_of(hero).attr.get(a), base, 1e-9) << "every record taken back, the surplus one with nothing";
      EXPECT_FALSE(buffs_of(hero).has(key));
    }
  }
}

// The two defence rows are worth -10 and +1, hence -9 after one of each. Five more of the first
// make six, capped at five: -50 + 1 = -49.
TEST_F(NpcBuffRowsTest, RowsOfOneStatStackAsTheirOwnBuffs) {
  const eng::EntityId hero = fresh_hero();
  const double def = attr_of(hero).attr.get(Attr::def);
  give_npc_buff(hero, "b-d-101006");
  give_npc_buff(hero, "b-d-102008");
  EXPECT_EQ(attr_of(hero).attr.get(Attr::def), def - 9);
  for (int i = 0; i < 5; ++i) give_npc_buff(hero, "b-d-101006");
  EXPECT_EQ(attr_of(hero).attr.get(Attr::def), def - 49);
  EXPECT_EQ(buffs_of(hero).find("b-d-102008")->layer_count, 1) << "the mercy keeps its own count";
  give_npc_buff(hero, "b-wh-100004");
  EXPECT_EQ(attr_of(hero).attr.get(Attr::damage_rate), 2);
}

TEST_F(NpcBuffRowsTest, TheBeggarsBlindnessCountsOnceAndTheViewClearsWithItsLastRecord) {
  // The effect service needs a scene that is both a node in the room and an effect scene before
  // blindness can be shown.
  struct Scene : eng::Node2D, EffectScene {};
  services->effect().setup(room->make_child<Scene>());
  const eng::EntityId hero = fresh_hero();
  C_RoundData& rd = round_of(hero);
  rd.set_type_v("passed_stage", 3);
  // Plans the two gifts to end at stages 5 and 6, under the same buff key.
  rd.set_type_v("begger_buff", Json{{"5", {"b-b-101008"}}, {"6", {"b-b-101008"}}});
  give_npc_buff(hero, "b-b-101008");
  give_npc_buff(hero, "b-b-101008");
  EXPECT_EQ(rd.get_number("blind_count"), 1);
  EXPECT_TRUE(services->effect().blind_state);
  // Stage 4 ends nothing, stage 5 ends the first record while the other keeps the view dark, and
  // stage 6 ends the last. The stage is stored before each check, which is handed only the hero.
  for (int stage = 4; stage <= 6; ++stage) {
    rd.set_type_v("passed_stage", stage);
    BeggerUtil::check_begger_buff(hero);
    EXPECT_EQ(services->effect().blind_state, stage < 6) << "after the settlement of " << stage;
  }
}

}  // namespace

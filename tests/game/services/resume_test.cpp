// A run saved at a settlement comes back as it was after the whole game is taken down and
// built again: gold, level and experience, both weapons in their own hands, the bag and the
// treasures, the buffs with their layers, the attributes with their `_rate` companions, the
// shop's offers and the unopened boxes. Then one case per family of fields, and the copy
// the check point keeps not sharing anything with the live run.
#include <gtest/gtest.h>

#include <map>

#include "game/core/check_point.h"
#include "game/core/constant.h"
#include "game/core/event_bus.h"
#include "game/player/c_equip.h"
#include "game/player/hero_fixture.h"
#include "game/run/round_data_util.h"

using namespace hero_test;

namespace {

namespace BOX = Constant::BOX_TYPE;

// The item records as a plain memory, standing in for the equipment module: what the hero
// wears and holds survives only through the check point (forget() is the process ending).
class MemoryItems : public PlayerItemsPort {
 public:
  void wear_treasure(eng::EntityId player, const std::string& id) override {
    ++treasures[id];
    PlayerItemsPort::wear_treasure(player, id);
  }
  int wear_equip_item(eng::EntityId, const std::string& id) override {
    const ItemCfg* cfg = setting().item_cfg.find(id);
    if (!cfg) return -1;
    equipment[text_of(cfg->row(), "slot")] = id;
    return 0;
  }
  std::vector<std::pair<std::string, std::string>> worn_equipment(eng::EntityId) const override {
    return {equipment.begin(), equipment.end()};
  }
  std::vector<std::pair<std::string, int>> treasure_counts(eng::EntityId) const override {
    return {treasures.begin(), treasures.end()};
  }
  std::vector<std::string> bag(eng::EntityId) const override { return places; }
  void set_bag(eng::EntityId, const std::vector<std::string>& p) override { places = p; }
  void forget() {
    equipment.clear();
    treasures.clear();
    places.clear();
  }
  std::map<std::string, std::string> equipment;
  std::map<std::string, int> treasures;
  std::vector<std::string> places;
};

class ResumeTest : public HeroFixture {
 protected:
  void SetUp() override {
    HeroFixture::SetUp();
    set_player_items_port(&memory);
  }
  void TearDown() override {
    set_player_items_port(nullptr);
    HeroFixture::TearDown();
  }

  CheckPointPort& cp() { return *challenge().check_point(); }

  // The end of a settlement, as the battle scene runs it.
  void save_at_settlement(eng::EntityId hero, int level) {
    Json& d = cp().data();
    d["level"] = level;
    d["round_data"] = RoundDataUtil::check_point_round_data(hero);
    services->event_bus().game_presave.emit();
    ASSERT_TRUE(cp().save());
  }

  // The process ends and starts again; the files of the user folder stay.
  void restart() {
    memory.forget();
    close();
    open();
    start();
    room = tree->root()->make_child<eng::Node2D>("Room");
    bounds = tree->root()->add_child(std::make_unique<BoundsRoom>());
    set_room({-5000, -5000}, {10000, 10000});
    set_player_items_port(&memory);
  }

  // The menu's resume: the check, the start record, the hero, then the two resume steps.
  Player* resume() {
    EXPECT_FALSE(cp().resume_problem()) << cp().resume_problem().value_or("");
    challenge().set_check_point_data();
    std::unique_ptr<Player> p = build_player("player_01");
    p->set_input(&input);
    Player* hero = room->add_child(std::move(p));
    data().setup(hero);
    challenge().set_player_id(hero->entity_id);
    data().resume_check_point();
    challenge().resume_check_point();
    return hero;
  }

  MemoryItems memory;
};

TEST_F(ResumeTest, ARunSavedAtASettlementComesBackAsItWasAfterARestart) {
  Player* p = make_hero("1001");
  const eng::EntityId id = p->entity_id;
  // Both hands, the right one filled last: a plain re-wear would swap them.
  ASSERT_TRUE(p->wear_weapon("w-100011", id, "l"));
  ASSERT_TRUE(p->wear_weapon("w-100021", id, "r"));
  data().wear_item("e-100031");
  data().wear_item("t-100018");
  data().wear_item("t-100018");
  memory.places = {"", "w-100031", "", ""};
  C_RoundData& rd = round_of(id);
  rd.set_type_v("money", 345);
  rd.set_type_v("passed_stage", 5);
  rd.set_type_v("next_gate_list", {1002, 1003, 1005});
  data().add_exp(40);
  data().add_attr("l-011");
  C_Buff& store = buffs_of(id);
  for (int i = 0; i < 3; ++i) store.set_by_cfg({"b-g-10040"}, id);  // +25 % max_hp a layer
  C_RoleAttr& attr = attr_of(id);
  attr.attr.set(Attr::lucky, 35);
  attr.attr.set(Attr::max_hp_rate, 40);  // a companion a buff raised
  attr.attr.set(Attr::crit_rate_rate, 12);
  data().refresh_count = 2;
  cp().data()["shop_list"] = Json::array({Json{{"id", "w-100012"}, {"price", 57}, {"locked", true}}, nullptr});
  cp().set_drop_boxes([] {
    return std::vector<SavedBox>{{BOX::NORMAL, {"w-100013"}}, {BOX::NORMAL, {"w-100014"}}, {BOX::ELITE, {"e-100032"}}};
  });
  const double xp = rd.get_number("exp");
  const int level = data().level;
  const double max_hp = attr.attr.get(Attr::max_hp);
  const Json attrs_before = attr.attr_to_dic();
  save_at_settlement(id, 5);

  restart();
  Player* q = resume();
  const eng::EntityId rid = q->entity_id;
  C_RoundData& back = round_of(rid);
  EXPECT_EQ(data().gold(), 345);
  EXPECT_EQ(back.get_number("exp"), xp);
  EXPECT_EQ(data().level, level);
  EXPECT_EQ(back.get_number("passed_stage"), 5);
  EXPECT_EQ(back.get_type_v("next_gate_list"), Json({1002, 1003, 1005}));
  EXPECT_EQ(q->hand_weapon("l"), "w-100011") << "the left weapon back in the left hand";
  EXPECT_EQ(q->hand_weapon("r"), "w-100021");
  EXPECT_EQ(memory.equipment, (std::map<std::string, std::string>{{"body", "e-100031"}}));
  EXPECT_EQ(memory.treasures, (std::map<std::string, int>{{"t-100018", 2}}));
  EXPECT_EQ(memory.places, (std::vector<std::string>{"", "w-100031", "", ""}));
  EXPECT_EQ(data().attr_records, std::vector<std::string>{"l-011"});
  EXPECT_EQ(data().refresh_count, 2);
  EXPECT_EQ(back.refresh_price, 6) << "the refresh base of the passed stage";
  ASSERT_TRUE(buffs_of(rid).has("b-g-10040"));
  EXPECT_EQ(buffs_of(rid).find("b-g-10040")->layer_count, 3);
  EXPECT_EQ(buffs_of(rid).find("b-g-10040")->r_layer_count, 3);
  C_RoleAttr& a = attr_of(rid);
  EXPECT_EQ(a.attr_to_dic(), attrs_before) << "the 50 attributes and their companions";
  EXPECT_EQ(a.attr.get(Attr::max_hp), max_hp) << "the layers' grant is not applied again";
  EXPECT_EQ(a.attr.get(Attr::max_hp_rate), 40);
  EXPECT_EQ(a.attr.get(Attr::lucky), 35);
  EXPECT_EQ(a.hp(), a.get_attr(Attr::max_hp)) << "full at the resumed settlement";
  EXPECT_EQ(cp().data()["shop_list"][0]["price"], 57);
  EXPECT_EQ(cp().data()["shop_list"][0]["cfg"]["weapon_id"], "w-100012");
  EXPECT_EQ(cp().saved_boxes(), (std::vector<SavedBox>{{BOX::NORMAL, {"w-100013", "w-100014"}},
                                                      {BOX::ELITE, {"e-100032"}}}));
  EXPECT_EQ(cp().data()["level"], 5);
}

TEST_F(ResumeTest, FreeShopRefreshesAreNotCarriedOverASave) {
  Player* p = make_hero();
  round_of(p->entity_id).set_type_v("refresh_free_count", 3);
  save_at_settlement(p->entity_id, 1);
  EXPECT_EQ(cp().data()["round_data"]["refresh_free_count"], 0);
  EXPECT_EQ(round_of(p->entity_id).get_number("refresh_free_count"), 3) << "the live run keeps them";
}

TEST_F(ResumeTest, TheSavedRecordSharesNothingWithTheLiveRunEitherWay) {
  Player* p = make_hero();
  C_RoundData& rd = round_of(p->entity_id);
  rd.set_type_v("next_gate_list", {1002, 1003, 1004});
  rd.set_type_v("begger_buff", {{"7", {"b-g-10050"}}});
  save_at_settlement(p->entity_id, 2);
  const Json saved = cp().data();
  // Play goes on after the save.
  rd.round_data_dic()["next_gate_list"].push_back(1005);
  rd.round_data_dic()["begger_buff"]["9"] = Json::array({"b-g-10040"});
  EXPECT_EQ(cp().data(), saved) << "play changes nothing in the saved state";

  restart();
  Player* q = resume();
  C_RoundData& back = round_of(q->entity_id);
  back.round_data_dic()["next_gate_list"].push_back(1006);
  back.round_data_dic()["attr_rec"]["lucky"] = 999;
  EXPECT_EQ(cp().data()["round_data"]["next_gate_list"], Json({1002, 1003, 1004}));
  EXPECT_EQ(cp().data()["round_data"]["attr_rec"], saved["round_data"]["attr_rec"]);
}

TEST_F(ResumeTest, AWeaponSavedInTheLeftHandAloneComesBackInTheLeftHand) {
  Player* p = make_hero();
  ASSERT_TRUE(p->wear_weapon("w-100031", p->entity_id, "l"));
  save_at_settlement(p->entity_id, 1);
  EXPECT_EQ(cp().data()["equips"], Json({{"l", "w-100031"}, {"r", nullptr}}));
  restart();
  Player* q = resume();
  EXPECT_EQ(q->hand_weapon("l"), "w-100031");
  EXPECT_TRUE(q->hand_free("r"));
}

TEST_F(ResumeTest, SavedIdsWithNoRowAreSkippedAndTheRestResumes) {
  Player* p = make_hero();
  ASSERT_TRUE(p->wear_weapon("w-100011", p->entity_id, "r"));
  data().wear_item("t-100018");
  buffs_of(p->entity_id).set_by_cfg({"b-g-10050"}, p->entity_id);
  save_at_settlement(p->entity_id, 3);
  // A table changed between the save and the resume (or the file was edited).
  Json& d = cp().data();
  d["equips"]["l"] = "w-retired";
  d["treasures"]["t-retired"] = 1;
  d["round_data"]["buff_data_list"]["b-retired"] = d["round_data"]["buff_data_list"]["b-g-10050"];
  d["upgrade_attrs"].push_back("l-retired");
  ASSERT_TRUE(cp().save());
  restart();
  eng::log::Capture logged;
  Player* q = resume();
  EXPECT_EQ(q->hand_weapon("r"), "w-100011");
  EXPECT_TRUE(q->hand_free("l"));
  EXPECT_EQ(memory.treasures, (std::map<std::string, int>{{"t-100018", 1}}));
  EXPECT_TRUE(buffs_of(q->entity_id).has("b-g-10050"));
  EXPECT_FALSE(buffs_of(q->entity_id).has("b-retired"));
  EXPECT_EQ(logged.count("left out"), 4) << logged.text;
}

}  // namespace

namespace {

// With the hero's own equipment record: the pieces come back in their slots with the suit
// count and tier they make, and the bag as it was; taking a piece off afterwards gives back
// exactly what it brings.
TEST_F(ResumeTest, TheEquipmentRecordRebuildsItsSuitAndBag) {
  set_player_items_port(nullptr);
  Player* p = make_hero("1001");
  data().wear_item("e-100031");
  data().wear_item("e-100032");
  services->entities().get<C_Equip>(p->entity_id)->bag = {"e-100033", "", "w-100031", ""};
  round_of(p->entity_id).set_type_v("passed_stage", 3);
  const double range = attr_of(p->entity_id).attr.get(Attr::atk_range);
  save_at_settlement(p->entity_id, 1);
  restart();
  set_player_items_port(nullptr);
  Player* back = resume();
  C_Equip& e = *services->entities().get<C_Equip>(back->entity_id);
  EXPECT_EQ(e.worn("body"), "e-100031");
  EXPECT_EQ(e.worn("hat"), "e-100032");
  EXPECT_EQ(e.suit_count("s-1000"), 2);
  EXPECT_TRUE(buffs_of(back->entity_id).has("b-s-10002"));
  EXPECT_EQ(e.bag, (std::array<std::string, 4>{"e-100033", "", "w-100031", ""}));
  EXPECT_EQ(attr_of(back->entity_id).attr.get(Attr::atk_range), range);
  e.drop_equip("body");
  EXPECT_EQ(attr_of(back->entity_id).attr.get(Attr::atk_range), range - 15);
  EXPECT_FALSE(buffs_of(back->entity_id).has("b-s-10002"));
}

}  // namespace

// Wearing the saved treasures again runs their up handlers a second time; those whose
// effect lives in the restored run counters must leave them as saved: no free refresh
// granted again, no ceiling moved to the re-worn hero's values.
TEST_F(ResumeTest, ReWornTreasuresNeitherGrantFreeRefreshesNorMoveSavedCeilings) {
  set_player_items_port(nullptr);
  Player* p = make_hero();
  challenge().battle_status = false;
  data().wear_item("t-200033");  // a free shop refresh per copy
  // Below the fresh hero's, so that a lock taken again on the re-worn hero would differ.
  attr_of(p->entity_id).attr.set(Attr::max_hp, 50);
  data().wear_item("t-300027");  // maximum hit points locked where they stand
  C_RoundData& rd = round_of(p->entity_id);
  EXPECT_EQ(rd.get_number("refresh_free_count"), 1);
  const Json caps = rd.get_type_v("lock_attr_max_dic");
  ASSERT_EQ(caps.value("max_hp", 0.0), 50);
  save_at_settlement(p->entity_id, 1);

  restart();
  set_player_items_port(nullptr);
  challenge().battle_status = false;
  Player* q = resume();
  C_RoundData& back = round_of(q->entity_id);
  EXPECT_EQ(back.get_number("refresh_free_count"), 0) << "the save does not carry them, the re-wear adds none";
  EXPECT_EQ(back.get_type_v("lock_attr_max_dic"), caps);
  EXPECT_TRUE(buffs_of(q->entity_id).has("b-t-300027"));
  data().wear_item("t-200033");
  EXPECT_EQ(back.get_number("refresh_free_count"), 1) << "a copy bought after the resume grants as usual";
}

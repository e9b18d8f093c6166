// The item widgets: the tooltip's texts (attribute lines, a weapon's live lines against
// the hero, the suit block), the places' pop-ups by kind, and the character sheet's tooltip
// side, bubble placement and shaking of taken places.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/ui/button.h"
#include "game/core/event_bus.h"
#include "game/core/setting.h"
#include "game/player/c_equip.h"
#include "game/player/hero_fixture.h"
#include "game/player/player_items.h"
#include "game/ui/equip_panel.h"
#include "game/ui/item_slots.h"
#include "game/ui/item_tooltip.h"

using namespace hero_test;

namespace {

// Tests the item widgets on top of the hero fixture. No hero exists until a test calls
// make_hero(), so the texts shown without one can be checked too. record() builds the data that a
// place or tooltip is given, and value_of() reads a line of the resulting tip by its title.
class ItemWidgetsTest : public HeroFixture {
 protected:
  void SetUp() override {
    HeroFixture::SetUp();
    set_player_items_port(nullptr);
  }
  ItemSlotData record(const std::string& id) {
    ItemSlotData d;
    d.id = id;
    // Points into the catalogue and owns nothing. For an id that no table has, find() gives null,
    // which the unknown-item check relies on.
    d.cfg = services->setting().item_cfg.find(id);
    return d;
  }
  std::string value_of(const ItemTip& tip, const std::string& title) {
    for (const TipLine& l : tip.lines) {
      if (l.title == title) return l.value;
    }
    // A marker and not an empty string, because a line may be present with an empty value, as the
    // weapon kind line is.
    return "<none>";
  }
};

TEST_F(ItemWidgetsTest, AttributeLinesShowLabelsAndValuesAsWritten) {
  const struct {
    Json attrs;
    std::vector<std::pair<std::string, std::string>> lines;
  } cases[] = {
      {{{"max_hp", 20}, {"crit_rate", 5}, {"cd", 0.8}}, {{"最大生命值", "20"}, {"暴击率", "5%"}, {"攻击间隔", "0.8"}}},
      {{{"begger_no_buff_count", 1}, {"speed", -10}}, {{"移动速度", "-10%"}}},
      {{{"max_hp", 3.0}, {"regeneration", 0.1}, {"hp_steal", 0.01}}, {{"最大生命值", "3"}, {"生命恢复", "0.1"}, {"吸血", "0.01%"}}},
      {Json::object(), {}},
  };
  // The cases show the rules: the lines keep the order of the attributes, rates end in a percent
  // sign, a negative value keeps its sign, 3.0 loses its useless decimals, and an attribute such
  // as begger_no_buff_count yields no line at all.
  for (const auto& c : cases) {
    std::vector<std::pair<std::string, std::string>> got;
    for (const AttrLineData& l : parse_treasure_attr(c.attrs)) got.emplace_back(l.title, l.desc);
    EXPECT_EQ(got, c.lines) << c.attrs.dump();
  }
}

TEST_F(ItemWidgetsTest, AWeaponShowsItsPlainValuesBeforeAnyHeroExists) {
  const ItemTip tip = item_tip(record("w-100021"));
  EXPECT_EQ(tip.lines.at(0).title, "伤害");
  // The live value with the base value in brackets. Without a hero there is nothing to add, so
  // both are 4.
  EXPECT_EQ(tip.lines.at(0).value, "4(4)");
  // The leading space belongs to the text.
  EXPECT_EQ(value_of(tip, "远程加成"), " 50%");
  EXPECT_EQ(tip.lines.at(2).title, "远程");
  EXPECT_EQ(tip.lines.at(2).value, "");
  EXPECT_EQ(value_of(tip, "攻击间隔"), "0.35");
  EXPECT_EQ(value_of(tip, "射程"), "600");
  EXPECT_EQ(value_of(tip, "基础伤害"), "<none>") << "the damage line shows it";
  EXPECT_EQ(tip.desc, "射速极快，子弹随机散射");
}

TEST_F(ItemWidgetsTest, AWeaponsLiveLinesUseTheHerosAttributes) {
  Player* hero = make_hero();
  C_RoleAttr& a = attr_of(hero->entity_id);
  a.attr.set(Attr::atk_speed, 20);
  a.attr.set(Attr::atk_range, 50);
  a.attr.set(Attr::crit_rate, 7);
  a.attr.set(Attr::ranged_damage, 4);
  a.attr.set(Attr::ranged_damage_rate, 0);
  // A copy, so that cd can be changed without writing into the table's own row. 1.2 goes well with
  // an attack speed of 20: 1.2 / (1 + 0.20) = 1.00.
  Json row = *services->setting().weapon.row("w-100021");
  row["attr"]["cd"] = 1.2;
  // Has to come before wear_weapon(), so that the worn weapon is made from the changed row.
  services->setting().put_row("weapon", RowKey("w-100021"), std::make_shared<Json>(row));
  ASSERT_TRUE(hero->wear_weapon("w-100021", hero->entity_id, "r"));
  ItemCfg cfg = *services->setting().item_cfg.find("w-100021");
  // The tooltip reads the row through the item's cfg, so a local copy of the entry gets the
  // changed row too. That copy must outlive the item_tip() call, as the slot data only points to
  // it.
  cfg.cfg = std::make_shared<Json>(row);
  ItemSlotData d = record("w-100021");
  d.cfg = &cfg;
  const ItemTip tip = item_tip(d);
  EXPECT_EQ(tip.lines.at(0).value, "6(4)") << "floor(4 + 4 × 0.5), then the base";
  EXPECT_EQ(value_of(tip, "攻击间隔"), "1.00(1.2)");
  // 600 + 50 from the hero. The critical rate below adds up in the same way: 3 + 7 = 10.
  EXPECT_EQ(value_of(tip, "射程"), "650(600)") << "range_change adds the hero's range";
  EXPECT_EQ(value_of(tip, "暴击率"), "10(3)");
  // A melee weapon without range_change shows its own range only.
  EXPECT_EQ(value_of(item_tip(record("w-100091")), "射程"), "300");
}

TEST_F(ItemWidgetsTest, TheSuitBlockLightsTheTiersTheHeroHasReached) {
  Player* hero = make_hero();
  C_Equip& e = *services->entities().get<C_Equip>(hero->entity_id);
  const struct {
    int worn;
    const char* count;
    std::vector<bool> lit;
  } cases[] = {{0, "(0/5)", {false, false, false, false}}, {3, "(3/5)", {true, true, false, false}}};
  // All from the same suit as e-100035, the piece whose tooltip is read. That piece is not worn
  // itself, so the count comes from what the hero wears and not from the item shown.
  const char* const pieces[] = {"e-100031", "e-100032", "e-100033"};
  // Both cases share one hero and nothing is taken off in between, so they must stay in rising
  // order of pieces worn.
  for (const auto& c : cases) {
    for (int i = 0; i < c.worn; ++i) e.wear_equip(pieces[i]);
    const ItemTip tip = item_tip(record("e-100035"));
    ASSERT_TRUE(tip.has_suit);
    EXPECT_EQ(tip.suit_name, "战术");
    EXPECT_EQ(tip.suit_count, c.count);
    std::vector<bool> lit;
    for (const TipTier& t : tip.tiers) lit.push_back(t.reached);
    // Three pieces light the first two tiers; the others are listed all the same, unlit.
    EXPECT_EQ(lit, c.lit) << c.worn;
    EXPECT_EQ(tip.tiers.at(2).text, "远程类武器的射程+200") << "the tier text as the row has it";
    EXPECT_EQ(tip.tiers.at(0).title, "(2):");
  }
  const ItemTip trinket = item_tip(record("t-100101"));
  EXPECT_FALSE(trinket.has_suit);
  EXPECT_EQ(item_tip(record("e-100031")).desc, kNoDesc) << "a row without a description";
}

TEST_F(ItemWidgetsTest, NamesDescriptionsAndColours) {
  ItemSlotData d = record("e-300051");
  EXPECT_EQ(item_tip(d).name_color, tip_rarity_color(6));
  EXPECT_EQ(tip_rarity_color(6), (eng::Color{0xa0 / 255.0f, 0x4d / 255.0f, 0x1f / 255.0f, 1}));
  // A name or description in the slot data takes precedence over the one in the item's cfg.
  d.name = "别名";
  d.desc = "另一段";
  const ItemTip tip = item_tip(d);
  EXPECT_EQ(tip.name, "别名");
  EXPECT_EQ(tip.desc, "另一段");
  // An id no table has: a tip that says so, never a crash.
  EXPECT_EQ(item_tip(record("e-999999")).name, "e-999999");
}

TEST_F(ItemWidgetsTest, TheTooltipJumpsWhenHiddenAndGlidesToTheLatestRequest) {
  auto* tips = room->add_child(std::make_unique<AttrTipsPanel>());
  tips->display(record("t-100101"), {300, 300});
  EXPECT_TRUE(tips->visible());
  EXPECT_FALSE(tips->gliding()) << "a hidden panel jumps";
  const eng::Vec2 first = tips->position();
  tips->display(record("e-100031"), {700, 500});
  // Arrives while the panel is still on its way to the previous request; it must take over both
  // the content and the target.
  tips->display(record("w-100021"), {800, 900});
  EXPECT_TRUE(tips->gliding());
  EXPECT_EQ(tips->shown().name, item_tip(record("w-100021")).name) << "only the latest request is shown";
  // Compares the distance between two placements, so any fixed offset between the requested point
  // and the panel cancels out: 800 - 300 = 500 and 900 - 300 = 600.
  EXPECT_EQ(tips->target() - first, (eng::Vec2{500, 600}));
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_FALSE(tips->gliding());
  EXPECT_EQ(tips->position(), tips->target());
}

TEST_F(ItemWidgetsTest, APlacesPopUpOffersWhatItsKindAllows) {
  Player* hero = make_hero();
  // The pop-ups open only outside a fight, so the status is cleared first.
  services->challenge().set_battle_status(false);
  auto names = [](const std::vector<eng::Button*>& buttons) {
    std::vector<std::string> out;
    for (eng::Button* b : buttons) out.push_back(b->name());
    return out;
  };
  // Stands for an accept press on the place. `g` points to the local `ev`, which lives until the
  // call returns.
  auto press = [](WeaponSlot& w) {
    eng::InputEvent ev;
    eng::GuiEvent g;
    g.action = eng::UiAction::accept;
    g.pressed = true;
    g.input = &ev;
    w._gui_input(g);
  };
  auto* worn = room->add_child(std::make_unique<WeaponSlot>("W", SlotType::CAP));
  // With no next item the merge button is still offered, but disabled, and the place shows its
  // maximum mark.
  worn->set_weapon(record("e-100055"));  // no next item
  EXPECT_TRUE(worn->max_shown());
  press(*worn);
  EXPECT_EQ(names(worn->offered()), (std::vector<std::string>{"CloseButton", "MergeButton", "SellButton"}));
  EXPECT_TRUE(worn->button("MergeButton")->disabled());
  press(*worn);
  EXPECT_FALSE(worn->toggled) << "a second press closes it";

  auto* bag = room->add_child(std::make_unique<WeaponSlot>("B"));
  bag->bag_index = 2;
  bag->set_weapon(record("w-100021"));
  std::vector<std::pair<std::string, int>> exchanged;
  // Records what the place sends: the hand and the bag index. Index 2 was set above, so the left
  // button must send ("l", 2).
  bag->equip_exchange.connect([&](std::string part, int i) { exchanged.emplace_back(part, i); });
  press(*bag);
  EXPECT_EQ(names(bag->offered()),
            (std::vector<std::string>{"CloseButton", "ExchangeRButton", "ExchangeLButton", "SellButton"}));
  bag->button("ExchangeLButton")->pressed.emit();
  EXPECT_EQ(exchanged, (std::vector<std::pair<std::string, int>>{{"l", 2}}));
  bag->set_weapon(record("e-100031"));
  press(*bag);
  // A piece of equipment has one place it can go to, so a single exchange button takes the place
  // of the weapon's right and left ones.
  EXPECT_EQ(names(bag->offered()), (std::vector<std::string>{"CloseButton", "ExchangeButton", "SellButton"}));

  // While a stage is fought nothing opens; an empty place ignores presses.
  bag->close_sell();
  // The pop-up was closed just before. Had it still been open, the press would have closed it, and
  // a false `toggled` would not prove that a press is refused during a fight.
  services->challenge().set_battle_status(true);
  press(*bag);
  EXPECT_FALSE(bag->toggled);
  auto* empty = room->add_child(std::make_unique<WeaponSlot>("E", SlotType::SHOE));
  press(*empty);
  EXPECT_FALSE(empty->toggled);
  (void)hero;
}

TEST_F(ItemWidgetsTest, TheSheetPicksTheTooltipBySideAndShakesTakenPlaces) {
  make_hero();
  auto* sheet = room->add_child(std::make_unique<EquipPanel>());
  // 541 and 540 lie on either side of the switch: above 540 the normal tooltip shows, at 540 or
  // less the mirrored one. Showing one has to hide the other.
  sheet->show_tooltip(record("t-100101"), {541, 300});
  EXPECT_TRUE(sheet->tips()->visible());
  EXPECT_FALSE(sheet->tips_flip()->visible());
  sheet->show_tooltip(record("t-100101"), {540, 300});
  EXPECT_FALSE(sheet->tips()->visible());
  EXPECT_TRUE(sheet->tips_flip()->visible()) << "exactly at the middle: the mirrored one";
  // 900 - 420 = 480 and 1500 - 180 - 10 = 1310, so a gap of 10 remains above the point. In the
  // second case x stays at 100 and y is 200 + 40 = 240, below the point.
  EXPECT_EQ(AttrPop::place({900, 1500}, {420, 180}), (eng::Vec2{480, 1310})) << "above and to the left";
  EXPECT_EQ(AttrPop::place({100, 200}, {420, 180}), (eng::Vec2{100, 240}));

  // The id is a weapon's, so both hands shake and the hat stays still. The frame after it lets the
  // shake turn the places before their rotation is read.
  services->event_bus().slot_occupied.emit("w-100021");
  frame();
  EXPECT_NE(sheet->place_of("l")->rotation(), 0.0);
  EXPECT_NE(sheet->place_of("r")->rotation(), 0.0);
  EXPECT_EQ(sheet->place_of("hat")->rotation(), 0.0);

  // The sheet draws what the hero wears and holds.
  data().wear_item("e-100032");
  data().wear_item("t-100101");
  // Called after both items are worn, so that the places and attribute lines are drawn from the
  // hero's current data.
  sheet->update_all();
  ASSERT_TRUE(sheet->place_of("hat")->data());
  EXPECT_EQ(sheet->place_of("hat")->data()->id, "e-100032");
  EXPECT_EQ(sheet->treasure_slots().size(), 1u);
  EXPECT_FALSE(sheet->attr_lines().empty());
}

}  // namespace

// The buff rows of suits, unique pieces and gates, applied the way a run applies them: suit
// tiers by wearing the suit's pieces one by one (with a weapon of the tier's category in one
// hand and one of another category in the other), unique pieces by wearing them, gates by
// walking through them and settling their stage. One table per family; each family's table
// is checked to hold every row of the family that its items name.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <regex>
#include <set>

#include "engine/core/log.h"
#include "game/combat/battle_util.h"
#include "game/combat/buff/buff_sys.h"
#include "game/combat/buff/c_buff.h"
#include "game/combat/buff/handler_registry.h"
#include "game/combat/c_round_data.h"
#include "game/combat/c_weapon.h"
#include "game/core/setting.h"
#include "game/player/c_equip.h"
#include "game/player/c_treasure.h"
#include "game/player/player_items.h"
#include "game/run/gate_util.h"
#include "game/tables/row_access.h"
#include "game/weapons/weapon_base.h"
#include "hero_fixture.h"

using namespace hero_test;

namespace {

const std::regex kRefused("buff handler '([a-z_]+)' (is not defined|takes)");

class ItemRowsTest : public HeroFixture {
 protected:
  void SetUp() override {
    HeroFixture::SetUp();
    set_player_items_port(nullptr);
    hero = make_hero();
  }

 public:
  // Reached by the cases' own helpers too.
  using HeroFixture::attr_of;
  using HeroFixture::buffs_of;
  using HeroFixture::challenge;
  using HeroFixture::data;
  using HeroFixture::make_monster;
  C_Equip& equip() { return *reg().get<C_Equip>(hero->entity_id); }
  const Json& row(const std::string& table, const std::string& key) {
    const Row* r = services->setting().table(table)->row(key);
    EXPECT_TRUE(r) << table << " " << key;
    return *r;
  }
  const Json& buff_row(const std::string& key) { return row("buff", key); }
  double hero_field(const std::string& name) { return attr_of(hero->entity_id).attr.get(*attr_from_name(name)); }
  void ticks(eng::EntityId id, int n) {
    for (int i = 0; i < n; ++i) buff_tick(*reg().find(id), buffs_of(id));
  }
  Player* hero = nullptr;
};

// A weapon of a category and one without it, both of rarity 1.
std::pair<std::string, std::string> weapons_for(const std::string& category) {
  static const std::map<std::string, std::pair<std::string, std::string>> by = {
      {"range", {"w-100011", "w-100041"}}, {"melee", {"w-100041", "w-100011"}},
      {"area", {"w-100051", "w-100011"}},  {"blunt", {"w-100041", "w-100011"}},
      {"pierce", {"w-100011", "w-100021"}}, {"overtime", {"w-100051", "w-100011"}}};
  auto it = by.find(category);
  return it == by.end() ? std::pair<std::string, std::string>{} : it->second;
}

// --- treasures

// Treasure rows whose effect is a rule of their own, each worn as the shop wears it (one
// copy per purchase) and taken back copy by copy as selling does, with the clock or the
// counter its row watches driven in between. The grant rows of plain attributes are walked
// by the shape tests of the handler families; these are the rows with copies, caps, locks,
// counters and casts whose numbers a table can state.
TEST_F(ItemRowsTest, TreasureRowsByCopiesCountersAndLocks) {
  struct Ctx {
    ItemRowsTest& t;
    eng::EntityId id;
    C_Treasure& worn;
    C_RoundData& rd;
    void wear(const std::string& treasure, int n = 1) {
      for (int i = 0; i < n; ++i) ASSERT_TRUE(worn.wear(treasure));
    }
    void drop(const std::string& treasure) { ASSERT_TRUE(worn.drop(treasure)); }
    double field(const std::string& name) { return t.hero_field(name); }
    void kills(double n) {
      rd.set_type_v("kill_normal", n);
      t.ticks(id, 1);
    }
  };
  struct Case {
    const char* treasure;
    std::function<void(Ctx&)> run;
  };
  const std::vector<Case> cases = {
      {"t-200006",  // each of four copies takes 5 off the price; a fifth nothing
       [](Ctx& c) {
         for (double pay : {95, 90, 85, 80, 80}) {
           c.wear("t-200006");
           EXPECT_EQ(c.t.data().shop_price(100), pay);
         }
         c.drop("t-200006");
         EXPECT_EQ(c.t.data().shop_price(100), 80) << "the copy beyond the cap gave nothing";
         c.drop("t-200006");
         EXPECT_EQ(c.t.data().shop_price(100), 85);
         for (int i = 0; i < 3; ++i) c.drop("t-200006");
         EXPECT_EQ(c.t.data().shop_price(100), 100) << "every copy gone: back at exactly the list price";
       }},
      {"t-200021",  // +30 pick-up rate per copy, no cap, one copy's share back per sale
       [](Ctx& c) {
         const double base = c.field("pick_up_rate");
         c.wear("t-200021", 3);
         EXPECT_EQ(c.field("pick_up_rate"), base + 90);
         c.drop("t-200021");
         EXPECT_EQ(c.field("pick_up_rate"), base + 60);
         c.drop("t-200021");
         c.drop("t-200021");
         EXPECT_EQ(c.field("pick_up_rate"), base);
       }},
      {"t-200033",  // one free refresh per copy worn, kept after the sale
       [](Ctx& c) {
         const double before = c.rd.get_number("refresh_free_count");
         c.wear("t-200033", 2);
         EXPECT_EQ(c.rd.get_number("refresh_free_count"), before + 2);
         c.drop("t-200033");
         EXPECT_EQ(c.rd.get_number("refresh_free_count"), before + 2);
       }},
      {"t-300001",  // the room shrinks by 0.1 per copy, three at most
       [](Ctx& c) {
         for (double rate : {0.9, 0.8, 0.7, 0.7}) {
           c.wear("t-300001");
           EXPECT_NEAR(c.field("room_size_rate"), rate, 1e-9);
         }
         for (double rate : {0.7, 0.8, 0.9, 1.0}) {
           c.drop("t-300001");
           EXPECT_NEAR(c.field("room_size_rate"), rate, 1e-9);
         }
       }},
      {"t-400002",  // +2 bounces per copy up to five copies
       [](Ctx& c) {
         const double base = c.field("bounce_count");
         c.wear("t-400002", 6);
         EXPECT_EQ(c.field("bounce_count"), base + 10);
         for (int i = 0; i < 6; ++i) c.drop("t-400002");
         EXPECT_EQ(c.field("bounce_count"), base);
       }},
      {"t-500002",  // each copy counts one more piece of every worn suit, four at most
       [](Ctx& c) {
         ASSERT_TRUE(c.t.equip().wear_equip("e-100031"));
         c.wear("t-500002", 5);
         EXPECT_EQ(c.field("suit_instead_count"), 4);
         EXPECT_EQ(c.t.equip().suit_count("s-1000"), 5);
         EXPECT_TRUE(c.t.buffs_of(c.id).has("b-s-10004")) << "the fourth tier with one piece worn";
         for (int i = 0; i < 5; ++i) c.drop("t-500002");
         EXPECT_EQ(c.t.equip().suit_count("s-1000"), 1);
         EXPECT_FALSE(c.t.buffs_of(c.id).has("b-s-10002"));
       }},
      {"t-300028",  // the speed ceiling recorded out of battle outlives the sale
       [](Ctx& c) {
         const double speed = c.field("speed");
         c.wear("t-300028");
         c.drop("t-300028");
         EXPECT_EQ(c.t.attr_of(c.id).add_name_attr("speed", 10), 0);
         EXPECT_EQ(c.field("speed"), speed);
       }},
      {"t-300057",  // the speed floor: a cut of 30 from 5 stops at 0, its take-back adds 30
       [](Ctx& c) {
         c.t.attr_of(c.id).attr.set(Attr::speed, 0);
         c.wear("t-300057");  // brings +5 speed of its own
         ASSERT_EQ(c.field("speed"), 5);
         const double moved = c.t.attr_of(c.id).add_name_attr("speed", -30);
         EXPECT_EQ(c.field("speed"), 0);
         c.t.attr_of(c.id).add_name_attr("speed", 30);
         EXPECT_EQ(c.field("speed"), 30) << "moved " << moved;
       }},
      {"t-400009",  // worn at 100 kills: +1 at the 161st and 221st; a second copy at 200
                    // kills starts the count again and doubles the grant
       [](Ctx& c) {
         const double base = c.field("damage_rate");
         c.rd.set_type_v("kill_normal", 100);
         c.wear("t-400009");
         struct Step {
           double kills, grant;
         };
         for (const Step s : {Step{160, 0}, Step{161, 1}, Step{200, 1}}) {
           c.kills(s.kills);
           EXPECT_EQ(c.field("damage_rate"), base + s.grant) << s.kills << " kills";
         }
         c.wear("t-400009");
         for (const Step s : {Step{221, 1}, Step{260, 1}, Step{261, 3}, Step{320, 3}, Step{321, 5}}) {
           c.kills(s.kills);
           EXPECT_EQ(c.field("damage_rate"), base + s.grant) << s.kills << " kills, two copies";
         }
       }},
      {"t-400020",  // one upgrade per 500 spent from the moment of wearing, no carry-over
       [](Ctx& c) {
         c.t.data().add_gold(5000);
         c.t.data().cost_gold(300, "shop");  // before wearing: counts for nothing
         c.wear("t-400020");
         const size_t ups = c.t.data().attr_records.size();
         c.t.data().cost_gold(450, "shop");
         c.t.ticks(c.id, 1);
         EXPECT_EQ(c.t.data().attr_records.size(), ups);
         c.t.data().cost_gold(100, "shop");
         c.t.ticks(c.id, 1);
         EXPECT_EQ(c.t.data().attr_records.size(), ups + 1) << "at 550 spent";
         c.t.data().cost_gold(499, "shop");
         c.t.ticks(c.id, 1);
         EXPECT_EQ(c.t.data().attr_records.size(), ups + 1) << "1049: the 50 beyond the first 500 do not carry";
         c.t.data().cost_gold(1, "shop");
         c.t.ticks(c.id, 1);
         EXPECT_EQ(c.t.data().attr_records.size(), ups + 2) << "at 1050 spent";
       }},
      {"t-300014",  // a fresh poison of the hero ticks 15 per cent faster per copy
       [](Ctx& c) {
         c.wear("t-300014");
         TestFighter* mob = c.t.make_monster();
         BattleUtil::cast_buffs(c.id, mob->entity_id, {"b_poison"});
         BuffPtr poison = c.t.buffs_of(mob->entity_id).find("b_poison");
         ASSERT_TRUE(poison);
         EXPECT_NEAR(poison->fire_time_rate, 1.15, 1e-9);
         // A poison from another source keeps its rate when the hero poisons again.
         TestFighter* other = c.t.make_monster();
         BattleUtil::cast_buffs(other->entity_id, other->entity_id, {"b_poison"});
         BattleUtil::cast_buffs(c.id, other->entity_id, {"b_poison"});
         EXPECT_NEAR(c.t.buffs_of(other->entity_id).find("b_poison")->fire_time_rate, 1.0, 1e-9);
       }},
      {"t-100030",  // three copies slow by 30 per hit; a fourth adds nothing
       [](Ctx& c) {
         c.wear("t-100030", 4);
         BuffPtr b = c.t.buffs_of(c.id).find("b-t-100030");
         ASSERT_TRUE(b);
         EXPECT_EQ(b->layer_count, 3);
         TestFighter* mob = c.t.make_monster();
         BattleUtil::script_draws(std::vector<double>(8, 0.0));
         buff_handlers().call_role(b->fire_func, b->fire_handler, c.t.attr_of(c.id), b->fire_func_args(), *b, 4, c.id,
                                   mob->entity_id);
         EXPECT_EQ(c.t.attr_of(mob->entity_id).attr.get(Attr::speed), -30);
       }},
      {"t-300017",  // coins per gold gained follow only the highest gold seen
       [](Ctx& c) {
         c.t.challenge().set_battle_status(true);
         c.wear("t-300017");
         BattleUtil::script_draws(std::vector<double>(64, 100.0));  // no coin, so the sum is the gold
         c.t.data().add_gold(200);
         c.t.ticks(c.id, 1);
         BuffPtr b = c.t.buffs_of(c.id).find("b-t-300017");
         ASSERT_TRUE(b);
         EXPECT_EQ(b->sum, c.rd.money());
         const double high = b->sum;
         c.t.data().cost_gold(150, "shop");
         c.t.data().add_gold(100);
         c.t.ticks(c.id, 1);
         EXPECT_EQ(b->sum, high) << "gold below the highest seen moves nothing";
         c.t.data().add_gold(60);
         c.t.ticks(c.id, 1);
         EXPECT_EQ(b->sum, high + 10) << "past it again";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.treasure);
    hero = make_hero();
    challenge().set_battle_status(false);
    Ctx ctx{*this, hero->entity_id, *reg().get<C_Treasure>(hero->entity_id), round_of(hero->entity_id)};
    buff_handlers().clear_reported();
    eng::log::Capture log;
    c.run(ctx);
    EXPECT_FALSE(std::regex_search(log.text, kRefused)) << log.text;
  }
}

// --- suits

// One tier of a suit: the pieces it needs, its buffs, and whether they go on the weapons.
struct Tier {
  int need = 0;
  std::vector<std::string> buffs;
  bool on_weapon = false;
  std::string category;
};

std::vector<Tier> tiers_of(const Json& suit) {
  std::vector<Tier> out;
  for (int n = 1; n <= 6; ++n) {
    const std::string k = std::to_string(n);
    if (!suit.contains("buffs_" + k)) continue;
    Tier t;
    t.need = static_cast<int>(int_of(suit, "need_count_" + k));
    t.buffs = texts_of(suit, "buffs_" + k);
    t.on_weapon = text_of(suit, "buff_type_" + k) == "weapon";
    const std::vector<std::string> cats = texts_of(suit, "weapon_type_" + k);
    if (!cats.empty()) t.category = cats.front();
    out.push_back(std::move(t));
  }
  return out;
}

// Every suit, piece by piece up to its full count and back: each tier's buffs hold exactly
// while the pieces reach its count, on the hero or on the weapon of the tier's category
// (never on the other weapon); a plain grant moves the attribute it names by its value on
// the holder, beside what the piece itself brings, and gives it back when the tier is lost.
// A grant on a weapon must name a field of the weapon's record.
TEST_F(ItemRowsTest, SuitTiersGrantOnTheirHolderWhileThePiecesLast) {
  std::set<std::string> reached;
  const CfgTable& suits = *services->setting().table("suit");
  const CfgTable& pieces = *services->setting().table("equip");
  for (const auto& [suit_key, suit_row] : suits.data) {
    const std::string suit_id = suit_key.as_text();
    SCOPED_TRACE(suit_id);
    // One piece per slot, the lowest rarity first found.
    std::vector<std::string> wear;
    std::set<std::string> slots;
    for (const auto& [k, p] : pieces.data) {
      if (text_of(*p, "suit_id") != suit_id || !slots.insert(text_of(*p, "slot")).second) continue;
      wear.push_back(k.as_text());
    }
    const std::vector<Tier> tiers = tiers_of(*suit_row);
    std::string category;
    for (const Tier& t : tiers) {
      if (t.on_weapon) category = t.category;
    }
    hero = make_hero();
    eng::EntityId match = 0, other = 0;
    if (!category.empty()) {
      const auto [yes, no] = weapons_for(category);
      ASSERT_FALSE(yes.empty()) << category;
      ASSERT_TRUE(hero->wear_weapon(yes, hero->entity_id, "l"));
      ASSERT_TRUE(hero->wear_weapon(no, hero->entity_id, "r"));
      match = hero->hand_weapon_entity("l");
      other = hero->hand_weapon_entity("r");
    }
    buff_handlers().clear_reported();
    eng::log::Capture log;
    auto expect_tiers = [&](int count) {
      for (const Tier& t : tiers) {
        for (const std::string& b : t.buffs) {
          const eng::EntityId holder = t.on_weapon ? match : hero->entity_id;
          EXPECT_EQ(buffs_of(holder).has(b), count >= t.need) << b << " at " << count << " pieces";
          if (t.on_weapon) {
            EXPECT_FALSE(buffs_of(other).has(b)) << b << " reached a weapon outside " << t.category;
            EXPECT_FALSE(buffs_of(hero->entity_id).has(b)) << b;
          }
        }
      }
    };
    // What wearing or dropping the k-th piece should move: its own attributes and the
    // grants of the tier whose count it crosses.
    auto expected_moves = [&](const std::string& piece, int crossed) {
      std::map<std::pair<eng::EntityId, std::string>, double> moves;
      const Json& attrs = row("equip", piece)["attr"];
      for (auto it = attrs.begin(); it != attrs.end(); ++it) moves[{hero->entity_id, it.key()}] += it->get<double>();
      for (const Tier& t : tiers) {
        if (t.need != crossed) continue;
        for (const std::string& b : t.buffs) {
          const Json& r = buff_row(b);
          if (text_of(r, "up_func") != "set_attr") continue;
          reached.insert(b);
          const Json& a = r["up_func_args"];
          moves[{t.on_weapon ? match : hero->entity_id, text_of(a, "attrName")}] += real_of(a, "attrValue");
        }
      }
      return moves;
    };
    auto value_of = [&](eng::EntityId holder, const std::string& name) {
      if (holder == hero->entity_id) return hero_field(name);
      auto field = weapon_attr_from_name(name);
      EXPECT_TRUE(field) << name << " is no field of a weapon's record: the grant reaches nothing";
      return field ? reg().get<C_Weapon>(holder)->attr.get(*field) : 0.0;
    };
    for (size_t k = 0; k < wear.size(); ++k) {
      const auto moves = expected_moves(wear[k], static_cast<int>(k + 1));
      std::map<std::pair<eng::EntityId, std::string>, double> before;
      for (const auto& [at, v] : moves) before[at] = value_of(at.first, at.second);
      ASSERT_TRUE(equip().wear_equip(wear[k]));
      for (const auto& [at, v] : moves) {
        EXPECT_NEAR(value_of(at.first, at.second) - before[at], v, 1e-9) << wear[k] << " " << at.second;
      }
      expect_tiers(static_cast<int>(k + 1));
    }
    for (size_t k = wear.size(); k-- > 0;) {
      const auto moves = expected_moves(wear[k], static_cast<int>(k + 1));
      std::map<std::pair<eng::EntityId, std::string>, double> before;
      for (const auto& [at, v] : moves) before[at] = value_of(at.first, at.second);
      ASSERT_TRUE(equip().drop_equip(text_of(row("equip", wear[k]), "slot")));
      for (const auto& [at, v] : moves) {
        EXPECT_NEAR(before[at] - value_of(at.first, at.second), v, 1e-9) << "dropping " << wear[k] << " " << at.second;
      }
      expect_tiers(static_cast<int>(k));
    }
    EXPECT_FALSE(std::regex_search(log.text, kRefused)) << log.text;
  }
  // Every plain grant of a suit was reached by a tier.
  for (const auto& [key, r] : buff_table().data) {
    const std::string k = key.as_text();
    if (k.rfind("b-s-", 0) == 0 && text_of(*r, "up_func") == "set_attr") {
      EXPECT_TRUE(reached.count(k)) << k << " is the grant of no tier";
    }
  }
}

// An area weapon under the area tiers of its suit strikes wider: the tier's +0.5 is read by
// the area weapon that holds it, not by the hero's other weapons.
TEST_F(ItemRowsTest, TheAreaTierWidensTheAreaWeaponThatHoldsIt) {
  ASSERT_TRUE(hero->wear_weapon("w-100051", hero->entity_id, "l"));
  ASSERT_TRUE(hero->wear_weapon("w-100011", hero->entity_id, "r"));
  auto* spray = dynamic_cast<WeaponBase*>(reg().node(hero->hand_weapon_entity("l")));
  ASSERT_TRUE(spray);
  const double plain = spray->area_scale();
  // The suit whose second tier is the area rate.
  std::set<std::string> slots;
  for (const auto& [k, p] : services->setting().table("equip")->data) {
    if (text_of(*p, "suit_id") == "s-1024" && slots.insert(text_of(*p, "slot")).second && slots.size() <= 2) {
      ASSERT_TRUE(equip().wear_equip(k.as_text()));
    }
  }
  ASSERT_TRUE(buffs_of(spray->entity_id).has("b-s-10242"));
  EXPECT_NEAR(spray->area_scale(), plain + 0.5, 1e-9);
  EXPECT_EQ(hero_field("area_w_rate"), 0) << "the hero's own rate, read by every area weapon, is untouched";
}

// The giant's tier of s-1019, worn: the third piece makes the hero 1.2 times as large and
// 10 speed slower; taking off one of the three brings it back to scale 1.0 and the speed.
TEST_F(ItemRowsTest, TheGiantTierGrowsTheHeroUntilAPieceComesOff) {
  std::vector<std::pair<std::string, std::string>> pieces;  // piece, slot
  std::set<std::string> slots;
  for (const auto& [k, p] : services->setting().table("equip")->data) {
    if (text_of(*p, "suit_id") != "s-1019" || pieces.size() == 3 || !slots.insert(text_of(*p, "slot")).second) continue;
    pieces.emplace_back(k.as_text(), text_of(*p, "slot"));
  }
  ASSERT_EQ(pieces.size(), 3u);
  auto own_speed = [&](const std::string& piece) { return real_of(row("equip", piece)["attr"], "speed"); };
  const double speed = hero_field("speed");
  double worn_speed = 0;
  for (const auto& [piece, slot] : pieces) {
    ASSERT_TRUE(equip().wear_equip(piece));
    worn_speed += own_speed(piece);
  }
  EXPECT_NEAR(hero->role_scale, 1.2, 1e-9);
  EXPECT_NEAR(hero_field("speed"), speed + worn_speed - 10, 1e-9);
  frame();
  EXPECT_NEAR(hero->scale().x, 1.2, 1e-9) << "the node follows in the next physics frame";
  ASSERT_TRUE(equip().drop_equip(pieces[1].second));
  EXPECT_NEAR(hero->role_scale, 1.0, 1e-9);
  EXPECT_NEAR(hero_field("speed"), speed + worn_speed - own_speed(pieces[1].first), 1e-9);
}

// --- unique pieces

// Every unique piece worn and taken off: its rows are live on the hero while it is worn;
// a plain grant moves its attribute by its value beside the piece's own attributes and
// gives it back when the piece comes off; a row on the clock fires on its period.
TEST_F(ItemRowsTest, UniquePiecesHoldTheirRowsWhileWornAndGrantWhatTheRowsSay) {
  std::set<std::string> seen;
  for (const auto& [key, p] : services->setting().table("equip")->data) {
    const std::vector<std::string> ids = texts_of(*p, "buffs");
    if (ids.empty()) continue;
    const std::string piece = key.as_text();
    SCOPED_TRACE(piece);
    hero = make_hero();
    buff_handlers().clear_reported();
    eng::log::Capture log;
    std::map<std::string, double> moves;
    for (auto it = (*p)["attr"].begin(); it != (*p)["attr"].end(); ++it) moves[it.key()] += it->get<double>();
    for (const std::string& b : ids) {
      const Json& r = buff_row(b);
      if (text_of(r, "up_func") == "set_attr" && text_of(r, "effect_type").empty()) {
        moves[text_of(r["up_func_args"], "attrName")] += real_of(r["up_func_args"], "attrValue");
      }
    }
    std::map<std::string, double> before;
    for (const auto& [name, v] : moves) before[name] = hero_field(name);
    ASSERT_TRUE(equip().wear_equip(piece));
    for (const std::string& b : ids) {
      seen.insert(b);
      EXPECT_TRUE(buffs_of(hero->entity_id).has(b)) << b;
    }
    for (const auto& [name, v] : moves) EXPECT_NEAR(hero_field(name) - before[name], v, 1e-9) << name;
    ASSERT_TRUE(equip().drop_equip(text_of(*p, "slot")));
    for (const auto& [name, v] : moves) EXPECT_NEAR(hero_field(name), before[name], 1e-9) << name << " given back";
    for (const std::string& b : ids) EXPECT_FALSE(buffs_of(hero->entity_id).has(b)) << b << " ends with the piece";
    EXPECT_FALSE(std::regex_search(log.text, kRefused)) << log.text;
  }
  EXPECT_GE(seen.size(), 20u);
}

// The reactive shield: its 3 s cast raises the shield on the wearer; a cast while the shield
// stands adds nothing (no banked application), so the one hit it takes makes one wave of
// full strength and ends it, and the next cast raises it again.
TEST_F(ItemRowsTest, TheReactiveShieldIsCastOnlyWhenAbsent) {
  challenge().set_battle_status(true);
  ASSERT_TRUE(equip().wear_equip("e-300151"));
  const eng::EntityId id = hero->entity_id;
  C_Buff& store = buffs_of(id);
  const int period = static_cast<int>(std::floor(3.0 / 0.098)) + 1;
  ticks(id, period);
  BuffPtr shield = store.find("b-e-3001510");
  ASSERT_TRUE(shield) << "raised on the first period";
  EXPECT_EQ(shield->layer_count, 1);
  ticks(id, period * 3);
  EXPECT_EQ(shield->r_layer_count, 1) << "casts while it stands bank nothing";
  // The wave fires on the hit and spends the shield.
  buff_handlers().call_role(shield->fire_func, shield->fire_handler, attr_of(id), shield->fire_func_args(), *shield, 4,
                            id, id);
  EXPECT_FALSE(store.has("b-e-3001510"));
  ticks(id, period);
  EXPECT_TRUE(store.has("b-e-3001510")) << "raised again on the next period";
}

// The diamond armour counts the worn items and carried treasure copies of rarity 5 and up
// on each tick: itself, two weapons and two copies of a treasure give +25 damage rate; a
// copy sold gives +20 on the next tick; the armour taken off takes the whole bonus back.
TEST_F(ItemRowsTest, TheDiamondArmourGrantsByTheRareItemsCarried) {
  const eng::EntityId id = hero->entity_id;
  ASSERT_TRUE(hero->wear_weapon("w-100025", id, "l"));
  ASSERT_TRUE(hero->wear_weapon("w-100045", id, "r"));
  C_Treasure& worn = *reg().get<C_Treasure>(id);
  ASSERT_TRUE(worn.wear("t-500001"));
  ASSERT_TRUE(worn.wear("t-500001"));
  double base = hero_field("damage_rate");
  const double copy_own = real_of(row("treasure", "t-500001")["attr"], "damage_rate");
  ASSERT_TRUE(equip().wear_equip("e-301751"));
  const double piece = hero_field("damage_rate") - base;  // the armour's own attributes
  struct Step {
    const char* what;
    std::function<void()> act;
    double bonus;
  };
  const std::vector<Step> steps = {
      {"the first tick", [] {}, 25},
      {"a copy sold",
       [&] {
         ASSERT_TRUE(worn.drop("t-500001"));
         base -= copy_own;
       },
       20},
      {"the armour taken off", [&] { ASSERT_TRUE(equip().drop_equip("body")); }, 0},
  };
  for (const Step& s : steps) {
    s.act();
    if (buffs_of(id).has("b-e-301751")) ticks(id, 1);
    const double own = buffs_of(id).has("b-e-301751") ? piece : 0;
    EXPECT_NEAR(hero_field("damage_rate") - base, own + s.bonus, 1e-9) << s.what;
  }
}

// The suit-count treasure reads the hero's suits: one piece of each of three suits, two
// copies worn, gives 5 x 3 x 2 damage rate on the next tick; a suit given up, 5 x 2 x 2.
TEST_F(ItemRowsTest, TheSuitCountTreasureCountsTheHerosSuits) {
  const eng::EntityId id = hero->entity_id;
  std::vector<std::pair<std::string, std::string>> pieces;  // piece, slot
  std::set<std::string> suits, slots;
  for (const auto& [k, p] : services->setting().table("equip")->data) {
    const std::string suit = text_of(*p, "suit_id"), slot = text_of(*p, "slot");
    if (suit.empty() || suits.count(suit) || slots.count(slot) || pieces.size() == 3) continue;
    suits.insert(suit);
    slots.insert(slot);
    pieces.emplace_back(k.as_text(), slot);
  }
  ASSERT_EQ(pieces.size(), 3u);
  for (const auto& [piece, slot] : pieces) ASSERT_TRUE(equip().wear_equip(piece));
  C_Treasure& worn = *reg().get<C_Treasure>(id);
  const double base = hero_field("damage_rate");
  ASSERT_TRUE(worn.wear("t-500015"));
  ASSERT_TRUE(worn.wear("t-500015"));
  ticks(id, 1);
  EXPECT_NEAR(hero_field("damage_rate") - base, 30, 1e-9);
  const std::map<std::string, double> own = [&] {
    std::map<std::string, double> m;
    const Json& a = row("equip", pieces[0].first)["attr"];
    for (auto it = a.begin(); it != a.end(); ++it) m[it.key()] = it->get<double>();
    return m;
  }();
  ASSERT_TRUE(equip().drop_equip(pieces[0].second));
  ticks(id, 1);
  const double piece_rate = own.count("damage_rate") ? own.at("damage_rate") : 0;
  EXPECT_NEAR(hero_field("damage_rate") - base + piece_rate, 20, 1e-9);
}

// The last stand of its piece, worn: a lethal blow in the first stage kills; in the second
// it leaves 1 hit point and the heal after it; a second lethal blow in the same stage kills;
// in the third stage it saves again.
TEST_F(ItemRowsTest, TheLastStandSavesOncePerStageFromTheSecond) {
  challenge().set_battle_status(true);
  ASSERT_TRUE(equip().wear_equip("e-301051"));
  const eng::EntityId id = hero->entity_id;
  C_RoleAttr& a = attr_of(id);
  TestFighter* mob = make_monster();
  struct Blow {
    int passed_stage;
    bool saved;
  };
  for (const Blow b : {Blow{0, false}, Blow{1, true}, Blow{1, false}, Blow{2, true}}) {
    round_of(id).set_type_v("passed_stage", b.passed_stage);
    a.attr.set(Attr::hp, 5);
    buffs_of(id).del_buff("b-e-3010510");
    a.hp_lose(50, mob->entity_id, id);
    EXPECT_EQ(a.hp(), b.saved ? 1 : 0) << "stage " << b.passed_stage + 1;
    EXPECT_EQ(buffs_of(id).has("b-e-3010510"), b.saved) << "the heal comes with the save";
  }
  // The heal: 2 hit points every 0.2 s for its 2 s.
  a.attr.set(Attr::max_hp, 100);
  a.attr.set(Attr::hp, 1);
  ticks(id, 25);
  EXPECT_EQ(a.hp(), 21);
  EXPECT_FALSE(buffs_of(id).has("b-e-3010510"));
}

// --- gates

// Every gate with buffs, walked through and settled: "f" rows grant the hero from entering
// until the settlement's end, "t" rows arm the monsters made under the gate, an "r" row
// pays at the settlement.
TEST_F(ItemRowsTest, GateRowsReachWhomTheirGateSays) {
  const eng::EntityId id = hero->entity_id;
  C_RoundData& rd = round_of(id);
  int gates = 0;
  for (const auto& [key, g] : services->setting().table("gate_info")->data) {
    const std::vector<std::string> ids = texts_of(*g, "buffs");
    if (ids.empty()) continue;
    ++gates;
    const int64_t gate = int_of(*g, "id");
    const std::string kind = text_of(*g, "buff_type");
    SCOPED_TRACE(gate);
    std::map<std::string, double> before;
    for (const std::string& b : ids) {
      const Json& r = buff_row(b);
      if (text_of(r, "up_func") == "set_attr") before[b] = hero_field(text_of(r["up_func_args"], "attrName"));
    }
    GateUtil::enter_gate_id(id, gate);
    for (const std::string& b : ids) {
      EXPECT_EQ(buffs_of(id).has(b), kind == "f") << b;
      if (kind == "f" && before.count(b)) {
        const Json& a = buff_row(b)["up_func_args"];
        const std::string name = text_of(a, "attrName");
        EXPECT_NEAR(hero_field(name) - before[b], real_of(a, "attrValue"), 1e-9) << b;
      }
    }
    const std::vector<std::string> monster = GateUtil::get_monster_buffs(id);
    EXPECT_EQ(monster == ids, kind == "t");
    if (kind == "t") {
      // The monsters' rows grant a share of their own fields.
      TestFighter* mob = make_monster(attrs({{Attr::max_hp, 400}, {Attr::melee_damage, 40}, {Attr::ranged_damage, 20}}));
      BattleUtil::cast_buffs(mob->entity_id, mob->entity_id, monster);
      for (const std::string& b : ids) {
        const Json& a = buff_row(b)["up_func_args"];
        const Attr f = *attr_from_name(text_of(a, "attrName"));
        const double base = f == Attr::max_hp ? 400 : f == Attr::melee_damage ? 40 : 20;
        EXPECT_NEAR(attr_of(mob->entity_id).attr.get(f), base * (100 + real_of(a, "attrValue")) / 100, 1e-9) << b;
      }
    }
    rd.now_stage_add_money = 40;
    const double gold = rd.money();
    GateUtil::gate_end(id);
    EXPECT_EQ(rd.money() - gold, kind == "r" ? 20 : 0) << "the gold gate pays half of the stage's gold";
    GateUtil::leave_gate(id);
    for (const auto& [b, v] : before) {
      if (kind == "f") {
        EXPECT_NEAR(hero_field(text_of(buff_row(b)["up_func_args"], "attrName")), v, 1e-9) << b;
      }
      EXPECT_FALSE(buffs_of(id).has(b)) << b;
    }
  }
  EXPECT_GE(gates, 4);
}

}  // namespace

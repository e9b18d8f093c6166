// The equipment table follows the rules of its families: keys, rarities, slots and suits
// from the key digits, prices by family and rarity, upgrade chains, unlocks and chapters,
// looks and icons, pools and preference tags. The rules are derived here from each row's
// key (and, where the design ties two columns together, from each other), not read back
// from a copy of the table.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "engine/core/log.h"
#include "game/core/setting.h"

using namespace kel;
using Json = nlohmann::ordered_json;

namespace {

// The static is built by the first test that asks and then shared by the rest. Only the
// constructor of Setting runs, with no chapter entered, so the tests compare the rows as the
// constructor leaves them, and they get them as const.
const Setting& game() {
  static Setting* s = [] {
    auto* made = new Setting();
    return made;
  }();
  return *s;
}

// The family decides which key digits carry meaning and which rules for price, chain, look and
// pool apply. A suit key is e-1SSSRP and a basic key e-200GRP; other keys count as unique.
enum class Family { suit, basic, unique };

// What a key says by its digits alone. A field that the family does not use keeps its default, so
// suit is -1 for a basic piece, and code must look at the family before it uses suit or group.
struct Key {
  Family family;
  int suit = -1;   // SSS of a suit piece
  int group = -1;  // G of a basic piece
  int rarity = 0;  // R, or 6 for a unique piece
  int slot = 0;    // P (1 body, 2 hat, 3 glass, 4 waist, 5 shoe); 0 for a unique piece
  std::string key;
};

// Reads digits by fixed position, so it needs an eight-character key for suit and basic pieces.
// "e-100634" gives suit 6, rarity 3, slot 4; "e-200121" gives group 1, rarity 2, slot 1.
Key parse(const std::string& k) {
  Key out;
  out.key = k;
  auto digit = [&](std::size_t i) { return k[i] - '0'; };
  if (k.rfind("e-1", 0) == 0) {
    out.family = Family::suit;
    out.suit = std::stoi(k.substr(3, 3));
    out.rarity = digit(6);
    out.slot = digit(7);
  } else if (k.rfind("e-200", 0) == 0) {
    out.family = Family::basic;
    out.group = digit(5);
    out.rarity = digit(6);
    out.slot = digit(7);
  } else {
    out.family = Family::unique;
    // The key is no help here: the generated unique keys have a 5 where the other families keep
    // their rarity digit, yet their rows hold rarity 6.
    out.rarity = 6;
  }
  return out;
}

// Suits 6 to 9 come in rarities 2 to 5, the other suits in 3 to 5. The same split picks their
// prices, weight cap, preference tags and drop pools. A basic piece, with suit -1, gives false.
bool two_to_five(int suit) { return suit >= 6 && suit <= 9; }

// Works for suit and basic keys, which both hold the rarity at index 6, and for one-digit
// rarities: "e-100034" with 4 becomes "e-100044".
std::string with_rarity(const std::string& key, int r) {
  std::string s = key;
  s[6] = static_cast<char>('0' + r);
  return s;
}

// Both arrays are indexed by the slot digit, so the empty entry at 0 keeps body at 1. The first
// holds the values of the slot column, the second the word that starts a texture path; they differ
// for body and hat.
const char* kSlotName[] = {"", "body", "hat", "glass", "waist", "shoe"};
const char* kSlotWord[] = {"", "cloth", "cap", "glass", "waist", "shoe"};

std::vector<std::string> texts(const Json& v) {
  std::vector<std::string> out;
  for (const Json& e : v) out.push_back(e.get<std::string>());
  return out;
}

// Builds the full key set from the numbering rules and compares it with the table, so a missing
// row fails as well as an extra one.
TEST(EquipRules, KeysAreExactlyTheGeneratedOnesInAscendingOrder) {
  std::set<std::string> expected;
  char buf[16];
  for (int s = 0; s <= 24; ++s) {
    for (int r = two_to_five(s) ? 2 : 3; r <= 5; ++r) {
      for (int p = 1; p <= 5; ++p) {
        std::snprintf(buf, sizeof buf, "e-1%03d%d%d", s, r, p);
        expected.insert(buf);
      }
    }
  }
  for (int g = 0; g <= 1; ++g) {
    for (int r = 1; r <= 2; ++r) {
      for (int p = 1; p <= 5; ++p) {
        std::snprintf(buf, sizeof buf, "e-200%d%d%d", g, r, p);
        expected.insert(buf);
      }
    }
  }
  for (int n = 0; n <= 22; ++n) {
    std::snprintf(buf, sizeof buf, "e-30%02d51", n);
    expected.insert(buf);
  }
  std::vector<std::string> keys;
  for (const auto& [key, row] : game().equip.data) keys.push_back(key.str());
  EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()), expected);
  // Suits 6 to 9 give 4 x 4 x 5 = 80 keys, the other 21 suits 21 x 3 x 5 = 315, the basic groups 2
  // x 2 x 5 = 20 and the unique pieces 23. The count is taken from the list because the set above
  // would hide a repeated key.
  EXPECT_EQ(keys.size(), 438u);
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
}

TEST(EquipRules, IdentityAndEconomyFollowTheKey) {
  for (const auto& [rk, ptr] : game().equip.data) {
    const Json& row = *ptr;
    const Key k = parse(rk.str());
    SCOPED_TRACE(k.key);
    // The id column holds the key with literal quote characters around it, unlike equip_id.
    EXPECT_EQ(row["id"], "\"" + k.key + "\"");
    // The rarity-3 waist and shoe of suit 0 carry each other's equip_id; in all other rows it
    // equals the key.
    const std::string equip_id = k.key == "e-100034" ? "e-100035" : k.key == "e-100035" ? "e-100034" : k.key;
    EXPECT_EQ(row["equip_id"], equip_id);
    EXPECT_EQ(row["rarity"], k.rarity);
    // A unique key has no slot digit, so there is nothing to check the column against; the look
    // and pool tests take the slot from the row instead.
    if (k.family != Family::unique) {
      EXPECT_EQ(row["slot"], kSlotName[k.slot]);
    }
    char group[16];
    int price = 0, sell = 0, w_max = 0;
    switch (k.family) {
      case Family::suit: {
        std::snprintf(group, sizeof group, "e-1%03d", k.suit);
        // Skipping three characters drops "e-1" and leaves the padded suit number: group "e-1006"
        // gives suit id "s-1006".
        EXPECT_EQ(row["suit_id"], "s-1" + std::string(group + 3));
        EXPECT_EQ(row["item_group_id"], group);
        // These are indexed by rarity, and the zeros fill rarities the suits do not have. At
        // rarity 3, suit 6 costs 85 and sells for 38, while suit 0 costs 100 and sells for 50.
        const int cheap[] = {0, 0, 55, 85, 130, 205}, cheap_sell[] = {0, 0, 28, 38, 53, 58};
        const int dear[] = {0, 0, 0, 100, 180, 320}, dear_sell[] = {0, 0, 0, 50, 75, 100};
        price = two_to_five(k.suit) ? cheap[k.rarity] : dear[k.rarity];
        sell = two_to_five(k.suit) ? cheap_sell[k.rarity] : dear_sell[k.rarity];
        w_max = two_to_five(k.suit) ? 1500 : 2800;
        EXPECT_EQ(row["buffs"], Json::array());
        EXPECT_EQ(row["desc"], "");
        break;
      }
      case Family::basic:
        std::snprintf(group, sizeof group, "e-200%d", k.group);
        EXPECT_EQ(row["suit_id"], "");
        EXPECT_EQ(row["item_group_id"], group);
        price = k.rarity == 1 ? 10 : 20;
        sell = k.rarity == 1 ? 5 : 10;
        w_max = 200;
        EXPECT_EQ(row["buffs"], Json::array());
        EXPECT_EQ(row["desc"], "");
        break;
      case Family::unique: {
        EXPECT_EQ(row["suit_id"], "");
        EXPECT_EQ(row["item_group_id"], "");
        price = 320;
        sell = 60;
        w_max = 2800;
        // One effect each, a buff row named after the piece; the blindfold wears the bounty
        // blindness, and one piece has neither buff nor text.
        const std::string own = "b-e-" + k.key.substr(2);
        if (k.key == "e-301651") {
          EXPECT_EQ(row["buffs"], Json::array());
          EXPECT_EQ(row["desc"], "");
        } else {
          EXPECT_EQ(texts(row["buffs"]), std::vector<std::string>{k.key == "e-301851" ? "b-r-10003" : own});
          EXPECT_NE(row["desc"], "");
        }
        break;
      }
    }
    EXPECT_EQ(row["price"], price);
    EXPECT_EQ(row["sell_price"], sell);
    EXPECT_EQ(row["w_max"], w_max);
  }
}

// Follows each link by computing the next key from the current one, then checks that the target
// exists, is one rarity higher and keeps slot, suit and group.
TEST(EquipRules, UpgradeChainsRaiseTheRarityDigitUpToEachChainEnd) {
  const CfgTable& equip = game().equip;
  int links = 0;
  for (const auto& [rk, ptr] : equip.data) {
    const Json& row = *ptr;
    const Key k = parse(rk.str());
    SCOPED_TRACE(k.key);
    // A chain ends at rarity 5 for suits and 2 for basic pieces; unique pieces have no chain at
    // all.
    const bool chain_end = k.family == Family::unique || (k.family == Family::suit && k.rarity == 5) ||
                           (k.family == Family::basic && k.rarity == 2);
    if (chain_end) {
      EXPECT_EQ(row["next_item_id"], "");
      continue;
    }
    const std::string next = with_rarity(k.key, k.rarity + 1);
    ASSERT_EQ(row["next_item_id"], next);
    const Row* target = equip.row(next);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ((*target)["rarity"], k.rarity + 1);
    for (const char* c : {"slot", "suit_id", "item_group_id"}) EXPECT_EQ((*target)[c], row[c]) << c;
    ++links;
  }
  // Each piece below its chain end has one link: 21 suits x 2 x 5 = 210, suits 6 to 9 4 x 3 x 5 =
  // 60, and basic groups 2 x 1 x 5 = 10.
  EXPECT_EQ(links, 280);
}

TEST(EquipRules, HiddenPiecesAreTheUniquePiecesThatUnlockRulesGrant) {
  std::set<std::string> granted;
  for (const auto& [rk, ptr] : game().unlock_info.data) {
    const std::string id = (*ptr)["unlock_item_id"];
    if ((*ptr)["unlock_item_type"] == "item" && id.rfind("e-", 0) == 0) {
      // The insert fails on a repeat, so two unlock rules may not grant the same piece.
      EXPECT_TRUE(granted.insert(id).second) << id;
    }
  }
  std::set<std::string> hidden;
  for (const auto& [rk, ptr] : game().equip.data) {
    const Key k = parse(rk.str());
    const Json& row = *ptr;
    if (row["hide"] == 1) hidden.insert(k.key);
    EXPECT_TRUE(row["hide"] == 0 || row["hide"] == 1) << k.key;
    if (row["hide"] == 1) {
      EXPECT_EQ(k.family, Family::unique) << k.key;
    }
    // Chapter 1 has suits s-1000 to s-1008, the basic and the unique pieces.
    const bool chapter_one = k.family != Family::suit || k.suit <= 8;
    // The whole list is compared: chapter-one pieces hold exactly [1], and suits 9 to 24 an empty
    // list.
    EXPECT_EQ(row["chapter"], chapter_one ? Json::array({1}) : Json::array()) << k.key;
  }
  // Equality works both ways: a hidden piece without an unlock rule fails, and so does a granted
  // piece that is not hidden.
  EXPECT_EQ(hidden, granted);
  EXPECT_EQ(hidden.size(), 10u);
}

// Splits each texture path into slot word, skin number and letter, checks them against the key,
// and collects maps in both directions so that sharing shows up after the loop.
TEST(EquipRules, LooksAndIconsFollowFamilyAndRarity) {
  std::map<int, std::string> skin_of_owner;  // suit number or 100 + basic group -> skin number
  std::map<std::string, int> owner_of_skin;
  std::map<std::string, std::set<std::string>> icons_of_look, looks_of_icon;
  std::map<std::string, std::set<std::string>> unique_looks;  // word -> numbers
  for (const auto& [rk, ptr] : game().equip.data) {
    const Json& row = *ptr;
    const Key k = parse(rk.str());
    SCOPED_TRACE(k.key);
    const std::string res = row["res"], icon = row["icon_res"];
    const std::size_t slash = res.find('/');
    ASSERT_NE(slash, std::string::npos);
    const std::string word = res.substr(0, slash), texture = res.substr(slash + 1);
    icons_of_look[res].insert(icon);
    looks_of_icon[icon].insert(res);
    ASSERT_EQ(texture.rfind(word + "_", 0), 0u);
    // The 3 taken off covers the underscore after the word and the two-character tail. For
    // "cap/cap_14_c" the texture has 8 characters, so 8 - 3 - 3 = 2 are kept: "14".
    const std::string number = texture.substr(word.size() + 1, texture.size() - word.size() - 3);
    const char letter = texture.back();
    const int slot = k.family == Family::unique
                         ? static_cast<int>(std::find(std::begin(kSlotName), std::end(kSlotName), row["slot"]) -
                                            std::begin(kSlotName))
                         : k.slot;
    // The attachment word of the slot; the body may use the flag and the glasses the beard.
    const bool alt = (slot == 1 && word == "flag") || (slot == 3 && word == "beard");
    EXPECT_TRUE(word == kSlotWord[slot] || alt) << res;
    if (k.family == Family::unique) {
      EXPECT_EQ(letter, 'c');
      EXPECT_EQ(number.size(), 4u);
      // Comparing as text agrees with the numeric order because the numbers have four digits.
      EXPECT_TRUE(number >= "1001" && number <= "1005") << res;
      EXPECT_TRUE(unique_looks[word].insert(number).second) << res;
      EXPECT_EQ(icon, k.key);
      continue;
    }
    // Suit 11 alone dresses its body as a flag and its glasses as a beard.
    EXPECT_EQ(alt, k.family == Family::suit && k.suit == 11 && (slot == 1 || slot == 3)) << res;
    // Rarities 3 and 4 of a suit share the letter b and so the same look; the blanks stand at
    // rarities the family does not have.
    const char suit_letter[] = {' ', ' ', 'a', 'b', 'b', 'c'}, basic_letter[] = {' ', 'a', 'b'};
    EXPECT_EQ(letter, k.family == Family::suit ? suit_letter[k.rarity] : basic_letter[k.rarity]);
    // Adding 100 keeps basic groups 0 and 1 apart from suits 0 and 1 in the same map.
    const int owner = k.family == Family::suit ? k.suit : 100 + k.group;
    // The first piece of an owner records its skin number; for later pieces emplace changes
    // nothing and returns that entry, so they are compared with the first.
    auto [it, fresh] = skin_of_owner.emplace(owner, number);
    EXPECT_EQ(it->second, number) << "one skin number per suit";
    if (fresh) {
      EXPECT_TRUE(owner_of_skin.emplace(number, owner).second) << "skin " << number << " used twice";
    }
    // Icons: the key with its rarity digit changed; suit s-1000 swaps its waist and shoe icons.
    int icon_rarity;
    if (k.family == Family::basic) {
      icon_rarity = k.rarity + 2;
    } else if (k.suit <= 8) {
      // Rarities 3 and 4 share an icon as they share a look. Suits up to 8 use icon digits 3, 4,
      // 4, 5 for rarities 2 to 5, the later suits 2, 3, 3, 5; of those, only suit 9 has a rarity
      // 2.
      const int r[] = {0, 0, 3, 4, 4, 5};
      icon_rarity = r[k.rarity];
    } else {
      const int r[] = {0, 0, 2, 3, 3, 5};
      icon_rarity = r[k.rarity];
    }
    std::string expected = with_rarity(k.key, icon_rarity);
    if (k.family == Family::suit && k.suit == 0 && (k.slot == 4 || k.slot == 5)) {
      // The waist "e-100034" first becomes "e-100044" by rarity and then "e-100045" by the swap.
      expected.back() = k.slot == 4 ? '5' : '4';
    }
    EXPECT_EQ(icon, expected);
  }
  // The skin numbers 01 to 27 each dress one suit or basic group.
  EXPECT_EQ(owner_of_skin.size(), 27u);
  EXPECT_EQ(owner_of_skin.begin()->first, "01");
  EXPECT_EQ(owner_of_skin.rbegin()->first, "27");
  EXPECT_EQ(skin_of_owner[10], "14");   // "cap/cap_14_c" is the rarity-5 hat of s-1010
  EXPECT_EQ(skin_of_owner[101], "11");  // "shoe/shoe_11_a" the rarity-1 shoe of basic group 1
  // One icon per look: 313 of each.
  EXPECT_EQ(icons_of_look.size(), 313u);
  // The 313 looks are 4 x 3 x 5 = 60 for suits 6 to 9, 21 x 2 x 5 = 210 for the other suits, 20
  // basic and 23 unique. Together the two loops make look and icon one to one.
  for (const auto& [look, icons] : icons_of_look) EXPECT_EQ(icons.size(), 1u) << look;
  for (const auto& [icon, looks] : looks_of_icon) EXPECT_EQ(looks.size(), 1u) << icon;
}

// The style group of a suit is its first purchase tag; its style pool and its hero
// preference tag follow from it.
TEST(EquipRules, PoolsAndPreferenceTagsFollowFamilyRaritySlotAndStyle) {
  // Indexed by slot digit. The waist takes d-15 and the shoe d-14, so the pool numbers do not
  // follow the slot order; the large pools cross in the same way.
  const char* small_slot_pool[] = {"", "d-11", "d-12", "d-13", "d-15", "d-14"};
  const char* large_slot_pool[] = {"", "d-111", "d-121", "d-131", "d-151", "d-141"};
  const std::map<std::string, std::string> style_pool = {
      {"i-t-10002", "d-221"}, {"i-t-10003", "d-211"}, {"i-t-10004", "d-261"}};
  std::map<int, Json> suit_tags;  // every piece of a suit carries the same four values
  for (const auto& [rk, ptr] : game().equip.data) {
    const Json& row = *ptr;
    const Key k = parse(rk.str());
    SCOPED_TRACE(k.key);
    const std::vector<std::string> tags = texts(row["item_type_array"]);
    const std::vector<std::string> prefs = texts(row["drop_w_type"]);
    ASSERT_EQ(row["item_type_array_w"].size(), tags.size());
    for (std::size_t i = 0; i < tags.size(); ++i) {
      const bool suit_tag = tags[i].rfind("i-e-", 0) == 0;
      EXPECT_TRUE(suit_tag || tags[i].rfind("i-t-", 0) == 0) << tags[i];
      EXPECT_EQ(row["item_type_array_w"][i], suit_tag ? 250 : 100);
      if (suit_tag) {
        EXPECT_EQ(i + 1, tags.size()) << "the suit tag comes last";
      }
    }
    std::vector<std::string> pools;
    const int slot = k.family == Family::unique
                         ? static_cast<int>(std::find(std::begin(kSlotName), std::end(kSlotName), row["slot"]) -
                                            std::begin(kSlotName))
                         : k.slot;
    if (k.family == Family::basic) {
      pools = k.rarity == 1 ? std::vector<std::string>{"d-s-1003", "d-3", "d-16", "d-up-buff"}
                            : std::vector<std::string>{"d-up-buff"};
      EXPECT_EQ(prefs, std::vector<std::string>{"d-w-1001"});
      EXPECT_TRUE(tags.empty());
    } else if (k.family == Family::unique) {
      pools = {"d-s-10030", "d-4", "d-16", small_slot_pool[slot], "d-300", "d-up-buff"};
      const std::string pref = k.key == "e-300051" ? "d-w-1004" : k.key == "e-300151" ? "d-w-1003" : "d-w-1001";
      EXPECT_EQ(prefs, std::vector<std::string>{pref});
      EXPECT_TRUE(tags.size() == 1 ||
                  tags == (std::vector<std::string>{"i-t-10001", "i-t-10002", "i-t-10003", "i-t-10004"}));
    } else {
      ASSERT_FALSE(tags.empty());
      const std::string style = tags[0];
      // The last digit of the style tag is reused in the preference tags: "i-t-10002" leads to
      // "d-w-6002" for suits 6 to 9, and otherwise to "d-w-1002" with an optional "d-w-5002".
      const char n = style.back();
      if (two_to_five(k.suit)) {
        EXPECT_EQ(tags, std::vector<std::string>{style});
        EXPECT_EQ(prefs, std::vector<std::string>{std::string("d-w-600") + n});
        switch (k.rarity) {
          case 2:
            pools = {"d-s-1003", "d-3", "d-16", small_slot_pool[slot], "d-41", "d-45", "d-200", "d-up-buff"};
            break;
          case 3:
            pools = {"d-s-1003", "d-3", "d-16", "d-41", "d-42", "d-43", "d-94", "d-95", "d-up-buff"};
            break;
          // Rarities 4 and 5 land here. The pool of the piece's slot is listed at rarity 2 only.
          default:
            pools = {"d-3", "d-up-buff"};
        }
      } else {
        // This must stop the test, because the at() lookup below throws for a style without a
        // pool.
        ASSERT_TRUE(style_pool.count(style)) << style;
        ASSERT_FALSE(prefs.empty());
        EXPECT_EQ(prefs[0], std::string("d-w-100") + n);
        if (prefs.size() == 2) {
          EXPECT_EQ(prefs[1], std::string("d-w-500") + n);
        }
        const std::string big = large_slot_pool[slot];
        const std::string sp = style_pool.at(style);
        switch (k.rarity) {
          case 3:
            pools = {"d-s-10030", "d-4",  "d-161", sp,     big,     "d-41",
                     "d-42",      "d-43", "d-94",  "d-95", "d-200", "d-up-buff"};
            break;
          case 4:
            pools = {"d-s-10030", "d-4", "d-161", sp, big, "d-43", "d-97", "d-200", "d-up-buff"};
            break;
          default:
            pools = {"d-s-10030", "d-4", "d-161", sp, big, "d-200", "d-up-buff"};
        }
      }
      // The number w_max keeps this a JSON array; nlohmann turns a braced list made only of pairs
      // that start with a string into an object. The order matters too, as the loop at the end
      // reads the tags from index 1.
      Json four = {row["drop_w_type"], row["item_type_array"], row["item_type_array_w"], row["w_max"]};
      auto [it, fresh] = suit_tags.emplace(k.suit, four);
      if (!fresh) {
        EXPECT_EQ(it->second, four);
      }
    }
    // Vectors are compared, so the order of the pools in the row counts as well as their names.
    EXPECT_EQ(texts(row["drop_pool"]), pools);
  }
  // Suit tags: s-1000 to s-1005 their own number, s-1010 "i-e-1006", no other suit any.
  for (const auto& [suit, four] : suit_tags) {
    const std::vector<std::string> tags = texts(four[1]);
    std::string expected;
    if (suit <= 5) expected = "i-e-100" + std::to_string(suit);
    if (suit == 10) expected = "i-e-1006";
    // The last tag is enough, since the suit tag was checked to come last, and back() is valid
    // because a suit piece without tags has already ended the test.
    EXPECT_EQ(tags.back().rfind("i-e-", 0) == 0 ? tags.back() : "", expected) << suit;
  }
  EXPECT_EQ(suit_tags.size(), 25u);
}

}  // namespace

/*
 * Loads skeleton definitions through SkeletonLibrary, first from the game's default file and then
 * from small JSON texts written for one rule each: name fallback, inheritance between entries,
 * error messages and truncated input. A load reports failure by returning false and appending
 * messages to the caller's list, which it does not clear. A faulty entry is left out while its
 * sound neighbours stay, but text that does not parse leaves the library empty.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/anim/skeleton_library.h"
#include "engine/anim/skeleton_sprite.h"
#include "engine/core/log.h"
#include "engine/io/json_error.h"

using namespace eng;

namespace {

// A missing animation also gives false, so a failed check may mean either the animation or the
// event is absent.
bool has_event(const SkeletonData& d, const std::string& anim, const std::string& event) {
  const SkeletonAnimationData* a = d.find_animation(anim);
  if (!a) return false;
  return std::any_of(a->events.begin(), a->events.end(), [&](const SkeletonEventData& e) { return e.name == event; });
}

TEST(SkeletonFile, LoadsCleanAndHoldsEveryEntryTheGameNames) {
  SkeletonLibrary lib;
  std::vector<std::string> errors;
  ASSERT_TRUE(lib.load_file(default_skeleton_file(), &errors)) << (errors.empty() ? "" : errors.front());

  // What one asset must offer; an empty list asks for nothing. Assets are looked up by the name
  // used here, so a name such as "monster/1101" may be served by a more general entry.
  struct Need {
    const char* asset;
    std::vector<std::string> animations, bones, skins, slots;
  };
  const std::vector<std::string> hero_anims{"idle", "walk", "attack", "hurt", "die", "die2"};
  const std::vector<std::string> hero_bones{"hand_l01", "hand_r01", "head"};
  const std::vector<std::string> hero_skins{"default", "hand/hand_lemp", "hand/hand_remp", "hand/hand_luse",
                                            "hand/hand_ruse"};
  const std::vector<std::string> hero_slots{"cap", "cloth", "glass", "shoel", "shoer", "waist", "beard", "flag"};
  const std::vector<Need> needs{
      {"player_01", hero_anims, hero_bones, hero_skins, hero_slots},
      {"player_02", hero_anims, hero_bones, hero_skins, hero_slots},
      {"player_03", hero_anims, hero_bones, hero_skins, hero_slots},
      {"player_04", hero_anims, hero_bones, hero_skins, hero_slots},
      {"weapon/w-100021",
       {"idle", "attack", "animation", "back", "out", "appear"},
       {"muzzle"},
       {"default"},
       {"muzzle"}},
      {"monster/1101",
       {"appear", "entry", "run", "idle", "die", "attack", "hurt", "head"},
       {"weapon"},
       {"default"},
       {}},
      {"box05", {"idle", "open", "die"}, {}, {"default"}, {}},
      {"box02", {"idle", "open", "die"}, {}, {"default"}, {}},
  };
  for (const Need& n : needs) {
    SCOPED_TRACE(n.asset);
    std::shared_ptr<const SkeletonData> d = lib.find(n.asset);
    // A hard stop, because the checks below dereference the result.
    ASSERT_TRUE(d);
    for (auto& a : n.animations) EXPECT_TRUE(d->find_animation(a)) << a;
    // Bones and slots are found by index, where 0 is a valid answer and a negative one means
    // absent; animations and skins come back as something that tests true or false.
    for (auto& b : n.bones) EXPECT_GE(d->find_bone(b), 0) << b;
    for (auto& s : n.skins) EXPECT_TRUE(d->find_skin(s)) << s;
    for (auto& s : n.slots) EXPECT_GE(d->find_slot(s), 0) << s;
  }
  EXPECT_TRUE(has_event(*lib.find("weapon"), "attack", "fire"));
  EXPECT_TRUE(has_event(*lib.find("monster"), "attack", "fire"));
  EXPECT_TRUE(has_event(*lib.find("monster"), "attack", "hit"));
  // Sprites reach the same file through the process-wide library.
  SkeletonSprite sprite("Monster");
  ASSERT_TRUE(sprite.set_skeleton_data_res("monster/1101"));
  // The data carries the name of the entry that was found, while asset_name() keeps the name that
  // was asked for.
  EXPECT_EQ(sprite.skeleton_data()->name, "monster");
  EXPECT_EQ(sprite.asset_name(), "monster/1101");
  EXPECT_TRUE(sprite.set_animation(0, "appear", false));
  // The heroes differ by colour but share the first one's body.
  EXPECT_NE(lib.find("player_02")->color, lib.find("player_01")->color);
  EXPECT_EQ(lib.find("player_04")->bones.size(), lib.find("player_01")->bones.size());
}

TEST(SkeletonFile, AssetNamesFallBackToGenericEntries) {
  SkeletonLibrary lib;
  ASSERT_TRUE(lib.load_json_text(R"({"aliases": {"chest": "box"}, "skeletons": {
      "monster": {"bones": [{"name": "root"}]},
      "monster/boss": {"bones": [{"name": "root"}]},
      "box": {"bones": [{"name": "root"}]},
      "player_01": {"bones": [{"name": "root"}]}}})"));
  struct Case {
    const char* asset;
    const char* entry;
  };
  // The longest matching path wins: "monster/boss/3101" goes to "monster/boss", not "monster". A
  // trailing number may be dropped, so "box05" gives "box", and "chest_2" gets there too, by way
  // of the alias "chest". A numbered entry does not stand in for its siblings: "player_07" finds
  // nothing although "player_01" exists.
  for (const Case& c :
       {Case{"monster", "monster"}, Case{"monster/1101", "monster"}, Case{"monster/boss/3101", "monster/boss"},
        Case{"monster/boss", "monster/boss"}, Case{"box05", "box"}, Case{"chest", "box"}, Case{"chest_2", "box"},
        Case{"player_01", "player_01"}, Case{"player_07", ""}, Case{"npc/begger", ""}, Case{"", ""},
        Case{"1101", ""}}) {
    SCOPED_TRACE(c.asset);
    EXPECT_EQ(lib.resolve(c.asset), c.entry);
    // find() must return data exactly when the case names an entry, so the two lookups cannot
    // disagree.
    EXPECT_EQ(lib.find(c.asset) != nullptr, *c.entry != '\0');
  }
}

TEST(SkeletonFile, EntriesMayExtendAnEarlierOne) {
  SkeletonLibrary lib;
  std::vector<std::string> errors;
  ASSERT_TRUE(lib.load_json_text(R"({"skeletons": {
      "base": {"color": "#102030",
               "bones": [{"name": "root"}, {"name": "arm", "x": 5}],
               "slots": [{"name": "arm", "bone": "arm", "attachment": "arm"}],
               "skins": {"default": {"arm": {"arm": {"shape": "circle"}}}},
               "animations": {"wave": {"duration": 1, "bones": {"arm": [{"time": 0, "y": 3}]}}, "idle": {"duration": 2}}},
      "tall": {"extends": "base", "color": "#FFFFFF",
               "bones": [{"name": "root"}, {"name": "neck", "y": -10}, {"name": "arm", "parent": "neck", "x": 5}],
               "animations": {"idle": {"duration": 3, "cue": "breathe"}}}}})",
                                 &errors))
      << (errors.empty() ? "" : errors.front());
  // find_exact() looks the entry up by its own name, so a fallback cannot hide an entry that
  // failed to load.
  auto tall = lib.find_exact("tall");
  ASSERT_TRUE(tall);
  EXPECT_EQ(tall->color, colors::white);
  // A list of bones replaces the inherited one as a whole: three bones here, not two plus three.
  // Animations merge by name instead, so "idle" is replaced and "wave" is kept.
  EXPECT_EQ(tall->bones.size(), 3u);
  EXPECT_EQ(tall->find_animation("idle")->duration, to_nanos(3));
  // Copied slots and bone keys follow the bone by name into the new list.
  EXPECT_EQ(tall->slots[0].bone, 2);
  ASSERT_TRUE(tall->find_animation("wave"));
  EXPECT_EQ(tall->find_animation("wave")->bone_keys.count(2), 1u);
  EXPECT_TRUE(tall->get_default_skin()->get_attachment("arm", "arm"));
  // Extending works on a copy: the override of 3 s in "tall" must leave the 2 s of "base" alone.
  EXPECT_EQ(lib.find_exact("base")->find_animation("idle")->duration, to_nanos(2));
}

TEST(SkeletonFile, ProblemsAreReportedWithTheirPlaceAndTheBadEntryIsLeftOut) {
  struct Case {
    const char* entry;  // the body of entry "bad"
    const char* message;
  };
  // Each entry breaks one rule, so its message is the first reported. A parent must come earlier
  // in the list: "a" naming "b" fails although "b" follows. An event time is checked in two ways:
  // 1.5 is an acceptable number but lies past the animation's duration of 1, while 1e300 is
  // refused as out of range. Text is not converted, so "3" is no number.
  const std::vector<Case> cases{
      {R"({"bones": [{"name": "root"}], "colour": "#FFFFFF"})", "'bad': unknown key 'colour'"},
      {R"({"bones": []})", "'bad': bones: must be a non-empty list"},
      {R"({"slots": []})", "'bad': bones: missing"},
      {R"({"bones": [{"name": "root"}, {"name": "a", "parent": "b"}, {"name": "b"}]})",
       "bone 'a': parent 'b' is not an earlier bone"},
      {R"({"bones": [{"name": "root"}, {"name": "root"}]})", "bone 'root': is defined twice"},
      {R"({"bones": [{"name": "root", "x": "3"}]})", "'x' must be a number"},
      {R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "arm"}]})",
       "slot 's': bone 'arm' does not exist"},
      {R"({"bones": [{"name": "root"}], "skins": {"default": {"hat": {"hat": {}}}}})",
       "skin 'default', slot 'hat': no such slot"},
      {R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}],
           "skins": {"default": {"s": {"s": {"shape": "star"}}}}})",
       "shape \"star\" is not rect, circle or none"},
      {R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}],
           "skins": {"default": {"s": {"s": {"color": "red"}}}}})",
       "'color' must be a colour"},
      {R"({"bones": [{"name": "root"}], "default_skin": "main"})", "default_skin: skin 'main' does not exist"},
      {R"({"bones": [{"name": "root"}], "animations": {"a": {}}})", "animation 'a': needs a 'duration'"},
      {R"({"bones": [{"name": "root"}], "animations": {"a": {"duration": 1, "events": [{"name": "fire", "time": 1.5}]}}})",
       "animation 'a', event 0: time 1.5 is outside the animation (0 to 1)"},
      {R"({"bones": [{"name": "root"}], "animations": {"a": {"duration": 1, "events": [{"time": 0.5}]}}})",
       "needs a 'name'"},
      {R"({"bones": [{"name": "root"}], "animations": {"a": {"duration": 1, "bones": {"leg": [{"time": 0}]}}}})",
       "animation 'a', bone 'leg': no such bone"},
      {R"({"bones": [{"name": "root"}], "animations": {"a": {"duration": 1, "bones": {"root": [{"x": 1}]}}}})",
       "'time' is missing"},
      {R"({"bones": [{"name": "root"}], "animations": {"a": {"duration": 1, "cue": "wobble"}}})",
       "cue \"wobble\" is not known"},
      {R"({"extends": "ghost", "bones": [{"name": "root"}]})", "extends: 'ghost' is not an earlier entry"},
      // Numbers beyond what the clock and an int hold are out of range, not cast.
      {R"({"bones": [{"name": "root"}], "animations": {"a": {"duration": 1e10}}})",
       "'bad': animation 'a': 'duration' is out of range: 10000000000.0 (0 to 3600)"},
      {R"({"bones": [{"name": "root"}], "animations": {"a": {"duration": -1}}})", "'duration' is out of range: -1"},
      {R"({"bones": [{"name": "root"}], "animations": {"a": {"duration": 1, "events": [{"name": "e", "time": 0, "int": 1e12}]}}})",
       "'bad': animation 'a', event 0: 'int' is out of range: 1000000000000.0"},
      {R"({"bones": [{"name": "root"}], "animations": {"a": {"duration": 1, "events": [{"name": "e", "time": 1e300}]}}})",
       "'time' is out of range"},
      {R"({"bones": [{"name": "root", "x": -1e300}]})", "bone 'root': 'x' is out of range"},
      {R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}],
           "skins": {"default": {"s": {"s": {"w": -5}}}}})",
       "attachment 's': 'w' is out of range: -5 (0 to 100000)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    SkeletonLibrary lib;
    std::vector<std::string> errors;
    // The valid entry comes first and must survive, although the load as a whole returns false.
    std::string text = std::string(R"({"skeletons": {"good": {"bones": [{"name": "root"}]}, "bad": )") + c.entry + "}}";
    EXPECT_FALSE(lib.load_json_text(text, &errors, "test.json"));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().find(c.message), std::string::npos) << errors.front();
    // Searching backwards from position 0 can match only at the start, so this tests for the
    // prefix.
    EXPECT_EQ(errors.front().rfind("test.json: ", 0), 0u);
    EXPECT_TRUE(lib.find_exact("good"));
    EXPECT_FALSE(lib.find_exact("bad"));
  }

  SkeletonLibrary lib;
  std::vector<std::string> errors;
  EXPECT_FALSE(lib.load_json_text("[1, 2]", &errors));
  EXPECT_FALSE(lib.load_json_text(R"({"skeletons": {}, "aliases": {"x": "nothing"}})", &errors));
  EXPECT_FALSE(lib.load_file("/nonexistent/skeletons.json", &errors));
  // None of the three loads may leave anything behind. Each adds one message to the same list,
  // which makes three, and the first comes from the load of a bare list. That call passes no file
  // name, so the message carries the default one.
  EXPECT_EQ(lib.size(), 0u);
  EXPECT_EQ(errors.size(), 3u);
  EXPECT_EQ(errors.front(), "skeletons.json: not a JSON object");
}

// A file cut short (a failed copy, a full disk) says where reading stopped, as the tables do.
TEST(SkeletonFile, ATruncatedFileGivesTheLineAndColumnWhereReadingStopped) {
  SkeletonLibrary full;
  std::vector<std::string> errors;
  ASSERT_TRUE(full.load_file(default_skeleton_file(), &errors));
  std::ifstream in(default_skeleton_file());
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(text.size(), 1000u);
  const std::string cut = text.substr(0, text.size() / 2);
  // The expected line and column are worked out from the cut text itself, so the test still holds
  // when the data file grows or is rearranged.
  const TextPosition end = text_position(cut, cut.size());

  SkeletonLibrary lib;
  EXPECT_FALSE(lib.load_json_text(cut, &errors, "data/skeletons.json"));
  ASSERT_EQ(errors.size(), 1u);
  // Only the start of the message is compared, because what the parser was reading depends on
  // where the cut falls.
  EXPECT_EQ(errors[0].rfind(cat("data/skeletons.json: bad JSON at line ", end.line, ", column ", end.column,
                                ": syntax error while parsing "),
                            0),
            0u)
      << errors[0];
  EXPECT_EQ(lib.size(), 0u);

  // Loads append to the list, so it is emptied before each one whose messages are counted.
  errors.clear();
  EXPECT_FALSE(lib.load_json_text("{\"skeletons\": {\n  \"a\": {", &errors, "s.json"));
  ASSERT_EQ(errors.size(), 1u);
  // The second line has 8 characters, two spaces and then "a": { with its inner space, so column 9
  // is the place just after the end of the text.
  EXPECT_EQ(errors[0],
            "s.json: bad JSON at line 2, column 9: syntax error while parsing object key - unexpected end of input; "
            "expected string literal");
  // A number too large for a double is a syntax error with its place too, not an exception.
  errors.clear();
  EXPECT_FALSE(lib.load_json_text(R"({"skeletons": {"a": {"bones": [{"name": "r", "x": 1e5555}]}}})", &errors, "s.json"));
  ASSERT_EQ(errors.size(), 1u);
  // The number fills columns 51 to 56, and the reported column is its last character. Unlike the
  // 1e300 of the test above, which fits a double and is caught by a range check, 1e5555 already
  // fails in the parser.
  EXPECT_EQ(errors[0], "s.json: bad JSON at line 1, column 56: number overflow parsing '1e5555'");
}

}  // namespace

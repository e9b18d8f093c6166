/*
 * Checks lookup by source text: tr() returns the entry of the current locale, or the key itself
 * when there is none. Entries come from add() or from a JSON file of the form locale, then key,
 * then text, and a refused file must leave earlier entries usable.
 */
#include "engine/io/translation.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/temp_dir.h"

namespace {

TEST(Translation, TextsFollowTheLocaleAndFallBackToTheKey) {
  eng::Translation t;
  t.add("en", "开始游戏", "Start game");
  int changes = 0;
  t.locale_changed.connect([&changes] { ++changes; });
  EXPECT_EQ(t.tr("开始游戏"), "Start game") << "the first locale is en";
  EXPECT_EQ(t.tr("设置"), "设置") << "a text without a translation stays as written";
  t.set_locale("zh_CN");
  EXPECT_EQ(t.tr("开始游戏"), "开始游戏") << "a locale without a catalogue";
  // Setting the current locale again emits nothing, so the counter stays at 1 after two calls.
  t.set_locale("zh_CN");
  EXPECT_EQ(changes, 1) << "only a real change is told";
}

TEST(Translation, AFileOfTheWrongFormIsRefusedWithoutLosingWhatWasRead) {
  test_support::TempDir dir;
  struct Case {
    const char* text;
    bool ok;
  };
  const Case cases[] = {
      {R"({"en": {"音乐": "Music", "n": 3}})", true},
      {R"(["en"])", false},
      {R"({"en": "Music"})", false},
      {"{not json", false},
  };
  for (const Case& c : cases) {
    // A fresh object with one entry for each case: that entry must survive refused files and also
    // the accepted one, which adds to the "en" texts instead of replacing them.
    eng::Translation t;
    t.add("en", "音效", "Sound effects");
    const std::string path = dir.file("t.json");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before load_json opens it.
    std::ofstream(path, std::ios::trunc) << c.text;
    EXPECT_EQ(t.load_json(path), c.ok) << c.text;
    EXPECT_EQ(t.tr("音效"), "Sound effects");
    EXPECT_EQ(t.tr("音乐"), c.ok ? "Music" : "音乐");
    EXPECT_EQ(t.tr("n"), "n") << "a value that is no text is left out";
  }
  eng::Translation t;
  EXPECT_FALSE(t.load_json(dir.file("missing.json")));
}

}  // namespace

/*
 * Checks ConfigFile both as a store of sections and keys and as a text format. Values go through
 * set_value, encode_to_text or save, then parse or load, and must come back with the same type,
 * value and order. The other half is about refusal: malformed text, bad names and unreadable files
 * must give the right error and leave what was already there untouched. Log output is caught with
 * Capture where the wording or the number of messages matters.
 */
#include "engine/io/config_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/io/file_util.h"
#include "engine/io/io_test_support.h"

namespace {

using eng::ConfigFile;
using eng::ConfigValue;
using eng::Error;
using Type = ConfigValue::Type;
using Arr = ConfigValue::Array;

TEST(ConfigFile, SavesEveryTypeAndReadsItBackWithOrderKept) {
  io_test::TempDir dir;
  ConfigFile cfg;
  // Neither sections nor keys are in sorted order: the file must keep ours.
  cfg.set_value("Settings", "music", true);
  cfg.set_value("Settings", "fullscreen", false);
  cfg.set_value("Settings", "language", 1);
  cfg.set_value("Numbers", "negative", -42);
  // The smallest 64-bit integer has no positive counterpart, so a reader that parses the digits
  // first and then negates would overflow.
  cfg.set_value("Numbers", "big", std::numeric_limits<std::int64_t>::min());
  cfg.set_value("Numbers", "half", 1.5);
  // Needs a decimal point in the file: written as plain 2 it would come back as an integer.
  cfg.set_value("Numbers", "whole_real", 2.0);
  // 0.1 has no exact binary form, so enough digits must be written to get the very same double
  // back.
  cfg.set_value("Numbers", "tenth", 0.1);
  cfg.set_value("Numbers", "tiny", 1e-300);
  cfg.set_value("Numbers", "infinite", -HUGE_VAL);
  cfg.set_value("Texts", "zh", "需要重启游戏才能生效");
  // Inside quotes, the separators, comment signs and brackets are plain text, while the quote,
  // backslash, newline and tab must be written so that the value stays on one line.
  cfg.set_value("Texts", "tricky", "quote \" back \\ new\nline\ttab = ; # [x]");
  cfg.set_value("Texts", "empty", "");
  cfg.set_value("Arrays", "ints", Arr{1, 2, 3});
  cfg.set_value("Arrays", "mixed", Arr{true, 2.5, "a,b]", Arr{}, Arr{Arr{7}}});
  cfg.set_value("Arrays", "empty", Arr{});
  // Null is kept as an array element, although as a key's whole value it removes the key.
  cfg.set_value("Arrays", "with_null", Arr{ConfigValue(), 1});

  const std::string path = dir.file("settings.cfg");
  ASSERT_EQ(cfg.save(path), Error::ok);

  ConfigFile back;
  ASSERT_EQ(back.load(path), Error::ok) << back.last_error();
  EXPECT_EQ(back.get_sections(), (std::vector<std::string>{"Settings", "Numbers", "Texts", "Arrays"}));
  EXPECT_EQ(back.get_section_keys("Settings"), (std::vector<std::string>{"music", "fullscreen", "language"}));
  EXPECT_EQ(back.get_section_keys("Numbers"),
            (std::vector<std::string>{"negative", "big", "half", "whole_real", "tenth", "tiny", "infinite"}));
  for (const std::string& section : cfg.get_sections()) {
    for (const std::string& key : cfg.get_section_keys(section)) {
      ConfigValue want = cfg.get_value(section, key);
      ConfigValue got = back.get_value(section, key);
      // Checked apart from the value, so that a change of kind, such as 2.0 read as 2, is named as
      // such.
      EXPECT_EQ(got.type(), want.type()) << section << "/" << key;
      EXPECT_TRUE(got == want) << section << "/" << key << ": " << got.to_text() << " vs " << want.to_text();
    }
  }
  EXPECT_EQ(back.get_value("Numbers", "whole_real").type(), Type::real);
  EXPECT_EQ(back.get_value("Settings", "language").type(), Type::integer);
  // Saving what was loaded gives the same bytes: nothing drifts across saves.
  EXPECT_EQ(back.encode_to_text(), *eng::read_file(path));
}

TEST(ConfigFile, WritesAReadableTypedForm) {
  ConfigFile cfg;
  cfg.set_value("Privacy", "is_agree", true);
  cfg.set_value("S", "n", 12);
  cfg.set_value("S", "r", 1.5);
  cfg.set_value("S", "w", 3.0);
  cfg.set_value("S", "t", "text");
  cfg.set_value("S", "a", Arr{1, 2});
  // Fixes the exact bytes: a blank line stands between sections but not after the last, and there
  // are no spaces around "=".
  EXPECT_EQ(cfg.encode_to_text(),
            "[Privacy]\n"
            "is_agree=true\n"
            "\n"
            "[S]\n"
            "n=12\n"
            "r=1.5\n"
            "w=3.0\n"
            "t=\"text\"\n"
            "a=[1, 2]\n");
}

TEST(ConfigFile, ParsesHandWrittenFiles) {
  ConfigFile cfg;
  // Mixes what editors leave behind: a byte-order mark, both kinds of line ending, indented
  // headers, both comment signs and a section that is opened twice.
  const char* text =
      "\xEF\xBB\xBF; written by hand\r\n"
      "top = 1\r\n"
      "\n"
      "  [rendering]  \n"
      "# the renderer\n"
      "renderer/rendering_method = \"gl_compatibility\"\n"
      "[debug]\n"
      "file_logging/enable_file_logging.pc=false\n"
      "list = [ 1 ,2,\t\"x\" ]\n"
      "exp = 1e3\n"
      "plus = +5\n"
      "esc = \"\\u4e2d\\u6587 \\ud83d\\ude00\"\n"
      "gone = null\n"
      "[rendering]\n"
      "second = 2\n";
  ASSERT_EQ(cfg.parse(text), Error::ok) << cfg.last_error();
  // "top" comes before any header and so belongs to the section with the empty name. The second
  // [rendering] adds to the first one and doesn't move it.
  EXPECT_EQ(cfg.get_sections(), (std::vector<std::string>{"", "rendering", "debug"}));
  EXPECT_EQ(cfg.get_value("", "top"), ConfigValue(1));
  EXPECT_EQ(cfg.get<std::string>("rendering", "renderer/rendering_method", ""), "gl_compatibility");
  EXPECT_EQ(cfg.get_section_keys("rendering"), (std::vector<std::string>{"renderer/rendering_method", "second"}));
  EXPECT_EQ(cfg.get_value("debug", "file_logging/enable_file_logging.pc"), ConfigValue(false));
  EXPECT_EQ(cfg.get_value("debug", "list"), ConfigValue(Arr{1, 2, "x"}));
  // An exponent makes a number real even when its value is whole.
  EXPECT_EQ(cfg.get_value("debug", "exp"), ConfigValue(1000.0));
  EXPECT_EQ(cfg.get_value("debug", "plus"), ConfigValue(5));
  EXPECT_EQ(cfg.get_value("debug", "esc"), ConfigValue("中文 \xF0\x9F\x98\x80"));
  EXPECT_FALSE(cfg.has_section_key("debug", "gone"));
}

TEST(ConfigFile, ReportsTheMalformedLineAndKeepsItsContents) {
  struct Case {
    const char* text;
    int line;
  };
  const Case cases[] = {
      {"[S]\njust words\n", 2},
      {"[S]\na=1\n[broken\n", 3},
      {"[S]\n=5\n", 2},
      {"[S]\nkey=\n", 2},
      {"[S]\nt=\"no end\n", 2},
      {"[S]\nt=\"a\" b\n", 2},
      {"[S]\nn=12abc\n", 2},
      {"[S]\nn=1.2.3\n", 2},
      {"[S]\nn=99999999999999999999\n", 2},
      {"[S]\na=[1, 2\n", 2},
      {"[S]\na=[1 2]\n", 2},
      {"[S]\na=[1,]\n", 2},
      {"[S]\nt=\"\\q\"\n", 2},
      {"[S]\nt=\"\\ud800\"\n", 2},
      {"[S]\nb=True\n", 2},
      {"\n\n\n[S]\nx=1\ny=yes\n", 6},
      // A byte-order mark is only read at the very start: saved as a first line, this key
      // would lose it and read as an unclosed header.
      {"\n\xEF\xBB\xBF[a=1\n", 2},
      {"\xEF\xBB\xBF\xEF\xBB\xBF" "a=1\n", 1},
      {"[S]\n  \xEF\xBB\xBF" "b=2\n", 2},
      {"[a\rb]\nk=1\n", 1},
  };
  for (const Case& c : cases) {
    ConfigFile cfg;
    // Put there beforehand to show that a failed parse also keeps the older contents.
    cfg.set_value("Keep", "me", 1);
    EXPECT_EQ(cfg.parse(c.text), Error::parse_error) << c.text;
    EXPECT_EQ(cfg.last_error_line(), c.line) << c.text << " -> " << cfg.last_error();
    EXPECT_NE(cfg.last_error().find(eng::cat(":", c.line, ":")), std::string::npos) << cfg.last_error();
    // A failed parse applies nothing, not even the lines before the bad one.
    EXPECT_EQ(cfg.get_sections(), std::vector<std::string>{"Keep"}) << c.text;
  }
}

// What parses saves as text that parses to the same values: odd but valid files.
TEST(ConfigFile, WhatParsesSavesAsTextThatParsesTheSame) {
  // Unusual input that is still accepted: empty and repeated section names, control and non-UTF-8
  // bytes, nan and infinity, a section left with no keys by null, and byte-order marks that aren't
  // at the start.
  const char* cases[] = {
      "[]\nk=1\n[x]\n[]\nj=2\n",
      "a\tb = \"\\u0000\x7f\xff\"\n",
      "k=nan\nj=-inf\nr=1e5\nz=-0.0\n",
      "[ s ]\nk=[[],[[]]]\n[s]\nk2=\"\\\"\"\n",
      "[S]\nx=null\n[T]\nt=1\n[S]\ns=1\n",
      "k\xEF\xBB\xBF=1\n[\xEF\xBB\xBFs]\nv=2\n",
  };
  for (const char* text : cases) {
    ConfigFile first;
    ASSERT_EQ(first.parse(text), Error::ok) << text << ": " << first.last_error();
    const std::string saved = first.encode_to_text();
    ConfigFile second;
    ASSERT_EQ(second.parse(saved), Error::ok) << saved << ": " << second.last_error();
    // The saved texts are compared, not the values, because nan never equals itself. The source
    // text can't be used either, as saving may normalise it.
    EXPECT_EQ(second.encode_to_text(), saved) << text;
  }
}

TEST(ConfigFile, DeeplyNestedArraysAreRefusedNotOverflowed) {
  // 100000 levels would exhaust the stack of a parser that recurses without a limit; ten levels
  // must still work, so a limit may not be set too low.
  std::string deep = "[S]\na=" + std::string(100000, '[') + std::string(100000, ']') + "\n";
  ConfigFile cfg;
  EXPECT_EQ(cfg.parse(deep), Error::parse_error);
  std::string ok = "[S]\na=" + std::string(10, '[') + std::string(10, ']') + "\n";
  EXPECT_EQ(cfg.parse(ok), Error::ok);
}

TEST(ConfigFile, LoadLogsFileAndLineOfAMalformedLine) {
  io_test::TempDir dir;
  const std::string path = dir.file("privacy_3.cfg");
  ASSERT_TRUE(eng::write_file_atomic(path, "[Privacy]\nis_agree=true\noops\n"));
  // Started after the file is written, so that only messages from load are counted.
  eng::log::Capture logged;
  ConfigFile cfg;
  EXPECT_EQ(cfg.load(path), Error::parse_error);
  EXPECT_EQ(logged.count(eng::cat("USER ERROR: ", path, ":3: ")), 1) << logged.text;
  EXPECT_FALSE(cfg.has_section("Privacy"));
}

TEST(ConfigFile, MissingAndUnreadableFilesHaveTheirOwnErrors) {
  io_test::TempDir dir;
  ConfigFile cfg;
  cfg.set_value("S", "k", 1);
  EXPECT_EQ(cfg.load(dir.file("absent.cfg")), Error::file_not_found);
  EXPECT_EQ(cfg.load(dir.path()), Error::file_cant_read);  // a folder
  // Neither failed load may clear the value set before.
  EXPECT_EQ(cfg.get_value("S", "k"), ConfigValue(1));
  // Saving doesn't create missing folders.
  EXPECT_EQ(cfg.save(dir.file("no/such/folder/x.cfg")), Error::file_cant_write);
}

TEST(ConfigFile, GetSetAndEraseFollowTheirContracts) {
  ConfigFile cfg;
  EXPECT_EQ(cfg.get_value("Settings", "fullscreen", true), ConfigValue(true));
  EXPECT_TRUE(cfg.get_value("Settings", "fullscreen").is_nil());
  cfg.set_value("Settings", "music", false);
  cfg.set_value("Settings", "language", 1);
  cfg.set_value("Settings", "music", true);  // replaced in place
  EXPECT_EQ(cfg.get_section_keys("Settings"), (std::vector<std::string>{"music", "language"}));
  EXPECT_TRUE(cfg.get("Settings", "music", false));
  // Typed reads fall back on a type mismatch; an integer answers for a real only.
  EXPECT_EQ(cfg.get("Settings", "music", 7), 7);
  // The integer 1 widens to 1.0, but above, the bool does not turn into 1 when an integer is asked
  // for.
  EXPECT_EQ(cfg.get("Settings", "language", 0.0), 1.0);
  EXPECT_EQ(cfg.get("Settings", "language", "en"), "en");
  EXPECT_TRUE(cfg.get_section_keys("Nope").empty());

  cfg.set_value("Settings", "music", ConfigValue());  // nil erases
  EXPECT_FALSE(cfg.has_section_key("Settings", "music"));
  cfg.erase_section_key("Settings", "language");
  EXPECT_FALSE(cfg.has_section("Settings"));  // its last key went

  eng::log::Capture logged;
  // None of these names would read back as the same key: outer spaces get trimmed, "=" ends the
  // key early, and a leading "[", ";" or "#" makes the line a header or a comment.
  for (const char* bad : {"", " lead", "trail ", "a=b", "[x", ";c", "#c", "line\nbreak", "\xEF\xBB\xBFk"}) {
    EXPECT_FALSE(cfg.set_value("S", bad, 1)) << bad;
  }
  EXPECT_FALSE(cfg.set_value("a]b", "k", 1));
  // A refused key must not leave an empty section behind.
  EXPECT_FALSE(cfg.has_section("S"));
  // Nine bad keys and one bad section name, with one message each.
  EXPECT_EQ(logged.count("refused key"), 10);
}

}  // namespace

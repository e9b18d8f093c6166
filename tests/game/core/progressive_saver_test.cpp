// The progress file: its first-start lines, the bestiary filled through the check point's
// saves, the store user kept as its openid only, and a file that is damaged, edited or
// sealed with another password set aside for a fresh one (never a crash, never the
// password in the log).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/io/encrypted_file.h"
#include "engine/io/file_util.h"
#include "engine/io/project_settings.h"
#include "game/core/check_point.h"
#include "game/core/game_config.h"
#include "game/core/progressive_saver.h"
#include "support/file_size_limit.h"
#include "support/game_fixture.h"

namespace {

using Json = nlohmann::ordered_json;
using kel::ProgressiveSaver;

class ProgressFileTest : public test_support::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    start();
  }
  ProgressiveSaver& progress() { return services->progressive_saver(); }
  std::string password() { return settings->get<std::string>(kel::kProgressPasswordSetting, ""); }
  // The file's two lines, opened as the game opens them.
  std::string plain() {
    // A missing file is read as empty text, and whatever the box will not open becomes a marker
    // text, so a comparison fails with a readable message instead of an exception.
    eng::PasswordBox box(password());
    return box.open(eng::read_file(progress().path()).value_or("")).plain.value_or("<refused>");
  }
  void seal(const std::string& text) {
    // Sealing with the configured password makes the game accept the file as its own, which leaves
    // the content of the lines as the thing under test.
    eng::PasswordBox box(password());
    ASSERT_TRUE(eng::write_encrypted_file(progress().path(), text, box));
  }
  void restart() {
    close();
    open();
    start();
  }
};

TEST_F(ProgressFileTest, AFirstStartWritesAnEmptyBestiaryAndNoStoreUser) {
  EXPECT_TRUE(kel::is_progress_password(password())) << "the shipped configuration has one";
  // The first line is the list of monster ids, the second the store user as an object.
  EXPECT_EQ(plain(), "[]\n{}\n");
  EXPECT_NE(progress().path().find("/user/save.gamedata"), std::string::npos);
}

TEST_F(ProgressFileTest, MonstersMetJoinTheBestiaryAtEveryCheckPointSaveOnce) {
  kel::CheckPoint cp;
  cp.start();
  cp.set_progress(&progress());
  std::vector<int64_t> met = {1101, 1105, 1101};
  // The callback holds met by reference, so assigning a new list below changes what the next save
  // or clear sees.
  cp.set_met_monsters([&met] { return met; });
  ASSERT_TRUE(cp.save());
  EXPECT_EQ(plain(), "[1101,1105]\n{}\n");
  // 1105 is already in the bestiary, and 1101 is missing from this list; neither adds, moves or
  // removes an entry.
  met = {1105};
  ASSERT_TRUE(cp.clear());
  EXPECT_EQ(plain(), "[1101,1105]\n{}\n") << "each id once, in the order first met";
  restart();
  EXPECT_EQ(progress().monster_unlocked(), (std::vector<int64_t>{1101, 1105}));
}

TEST_F(ProgressFileTest, OfAStoreLoginOnlyTheOpenidIsKeptAndOnDiskAtOnce) {
  const Json login = {{"openid", "o-42"}, {"name", "someone"}, {"access_token", "secret-token"}};
  ASSERT_TRUE(progress().set_store_user(login));
  // No flush is called in between: set_store_user has to write the file itself.
  EXPECT_EQ(plain(), "[]\n{\"openid\":\"o-42\"}\n");
  // A login without an openid is refused and leaves the stored user alone.
  EXPECT_FALSE(progress().set_store_user(Json{{"name", "no id"}}));
  EXPECT_EQ(progress().openid(), "o-42");
  restart();
  EXPECT_TRUE(progress().has_store_user());
  EXPECT_EQ(progress().tap_user(), (Json{{"openid", "o-42"}}));
}

// The lines of an authentic file that another writer (an older build, a hand) produced.
TEST_F(ProgressFileTest, TheLinesAreReadAsDataAndMonsterIdsComeBackAsWholeNumbers) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<int64_t> monsters;
    std::string openid;
  };
  // Bad entries are dropped one by one: 1101.0 is whole and becomes 1101, while -3, a text, 1.5,
  // null and 1e300 go and 1105 after them stays. A first line that does not parse gives an empty
  // list, and a missing or empty second line means no store user.
  const std::vector<Case> cases = {
      {"ids written as reals", "[1101.0,1105]\n{\"openid\":\"a\"}\n", {1101, 1105}, "a"},
      {"entries that are no monster ids", "[1101,-3,\"x\",1.5,null,1e300,1105]\n{}\n", {1101, 1105}, ""},
      {"one line only", "[1308]", {1308}, ""},
      {"an empty second line", "[1308]\n\n", {1308}, ""},
      {"lines that are no JSON", "[1101\nnot json\n", {}, ""},
      {"a store user without an openid", "[]\n{\"name\":\"n\"}\n", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    seal(c.text);
    restart();
    EXPECT_EQ(progress().monster_unlocked(), c.monsters);
    EXPECT_EQ(progress().openid(), c.openid);
  }
}

TEST_F(ProgressFileTest, ADamagedOrForeignFileIsSetAsideAndAFreshOneWritten) {
  // One monster makes the good file differ from a fresh one, so an empty bestiary after the
  // restart shows that the damaged content was not used.
  progress().add_monster(1101);
  ASSERT_TRUE(progress().flush());
  const std::string good = eng::read_file(progress().path()).value();
  std::string flipped = good;
  // Flipping a single bit of the last byte is enough for the file to be refused.
  flipped.back() = static_cast<char>(flipped.back() ^ 0x20);
  std::string other_password;
  {
    // This password has the accepted form of 21 letters, so the file is well sealed and differs
    // just in its key.
    eng::PasswordBox other("AbcdefghijklmnopqrstU");
    other_password = other.seal("[1101]\n{}\n").value();
  }
  // In order: one bit flipped, cut in half, never sealed, sealed with another password, and empty.
  const std::string kinds[] = {flipped, good.substr(0, good.size() / 2), "[1101]\n{}\n", other_password, ""};
  for (const std::string& bytes : kinds) {
    ASSERT_TRUE(eng::write_file_atomic(progress().path(), bytes));
    // The capture starts before the restart because the file is opened, and any complaint logged,
    // during the start.
    eng::log::Capture logged;
    restart();
    // The same side name is used in every turn, so the file set aside last replaces the one before
    // it.
    EXPECT_EQ(eng::read_file(progress().path() + ".corrupt"), bytes);
    EXPECT_TRUE(progress().monster_unlocked().empty());
    EXPECT_EQ(plain(), "[]\n{}\n");
    EXPECT_EQ(logged.count(password()), 0) << "the password is never logged";
  }
}

TEST_F(ProgressFileTest, ACheckPointSaveWithNothingNewLeavesTheFileAndAFailedWriteIsTriedAgain) {
  kel::CheckPoint cp;
  cp.start();
  cp.set_progress(&progress());
  std::vector<int64_t> met = {1101};
  cp.set_met_monsters([&met] { return met; });
  ASSERT_TRUE(cp.save());
  const std::string sealed = eng::read_file(progress().path()).value();
  ASSERT_TRUE(cp.save());
  EXPECT_EQ(eng::read_file(progress().path()), sealed) << "nothing new: not sealed again";
  // 1202 is new, so this save has something to write and runs into the limit below.
  met = {1101, 1202};
  {
    eng::log::Capture quiet;
    // The limit ends with this block, so the save after it can go through. What the save inside
    // returns is not checked; the old sealed file staying in place is what counts.
    test_support::FileSizeLimit limit(16);
    cp.save();
  }
  EXPECT_EQ(eng::read_file(progress().path()), sealed);
  ASSERT_TRUE(cp.save());
  EXPECT_EQ(plain(), "[1101,1202]\n{}\n") << "the write that failed is made at the next save";
}

TEST_F(ProgressFileTest, AFailedFlushKeepsTheMembersAndTheNextFlushWrites) {
  const std::string before = eng::read_file(progress().path()).value();
  // Adding a monster changes memory alone; the file waits for flush.
  progress().add_monster(1202);
  eng::log::Capture logged;
  {
    test_support::FileSizeLimit limit(16);
    EXPECT_FALSE(progress().flush());
  }
  EXPECT_EQ(logged.count("open file error"), 1);
  EXPECT_EQ(eng::read_file(progress().path()), before);
  EXPECT_TRUE(progress().flush());
  EXPECT_EQ(plain(), "[1202]\n{}\n");
}

TEST_F(ProgressFileTest, WithoutAConfiguredPasswordNothingIsWrittenAndTheValueIsNotLogged) {
  eng::log::Capture logged;
  // 13 letters where 21 are needed. The start reports that without quoting the value.
  ProgressiveSaver bad("shortPassword");
  bad.start();  // the same folder and file
  EXPECT_EQ(logged.count("is missing or not 21 letters"), 1);
  EXPECT_EQ(logged.count("shortPassword"), 0);
  // Gives the flush something to write, so its failure comes from the password and not from an
  // unchanged bestiary.
  bad.add_monster(1101);
  EXPECT_FALSE(bad.flush());
  EXPECT_EQ(plain(), "[]\n{}\n") << "the file of the first start is left as it was";
}

}  // namespace

// The career file: one install id per installation from the first start on, a record that
// comes back as it was written, a file read as data only (each bad field takes its
// default, a file that is no record is set aside), and a failed write that is reported and
// tried again until it goes through.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/io/file_util.h"
#include "game/core/gd.h"
#include "game/core/save_game.h"
#include "support/file_size_limit.h"
#include "support/game_fixture.h"

namespace {

using Json = nlohmann::ordered_json;
using kel::LocalStorage;
using kel::SaveGame;

class SaveGameTest : public test_support::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    start();
  }
  SaveGame& saver() { return services->gd().saver; }
  // A missing file gives a marker text that is no JSON, so it cannot pass for a record.
  std::string file_text() { return eng::read_file(saver().get_save_path()).value_or("<none>"); }
  // A second start of the program over the same folder.
  void restart() {
    close();
    open();
    start();
  }
};

TEST_F(SaveGameTest, TheFirstStartWritesTheFreshRecordSoTheInstallIdStays) {
  ASSERT_TRUE(saver().save_exists()) << "written at once, before any run ends";
  // A copy of the id, compared after two restarts: an id that lived in memory alone would be drawn
  // anew at the next start.
  const std::string id = saver().local_storage().uuid;
  EXPECT_TRUE(kel::is_uuid4(id)) << id;
  restart();
  restart();
  EXPECT_EQ(saver().local_storage().uuid, id);
}

TEST_F(SaveGameTest, ARecordComesBackAsItWasWritten) {
  LocalStorage& r = saver().local_storage();
  r.item_unlock = {"t-500002", "e-302051"};
  r.character_unlock = {"1002"};
  r.difficulty_unlock = 4;
  r.career_done = {3, 14, 15};
  r.add("career_kill_normal", 420);
  r.add("career_hp_lose", 35.5);
  r.raise("full_dodge_max", 50);
  // A record like this one may be negative and has to come back so, while a negative total is
  // refused in the cases further down.
  r.lower("full_def_min", -4);
  r.career_character_victory_dic.raise("1002", 3);
  r.career_character_kill_normal_dic.add("1001", 120);
  ASSERT_TRUE(saver().write());
  // r refers to the running game's own record and cannot serve as the expected value after a
  // restart, so a copy is kept.
  const LocalStorage written = r;
  restart();
  EXPECT_EQ(saver().local_storage(), written);
  // The file itself is parsed because the loaded record would not show how a value was written:
  // null has to differ from 0, and 420 from 420.0.
  const Json file = Json::parse(file_text());
  EXPECT_TRUE(file["full_dodge_min"].is_null()) << "an unset record is written as null";
  EXPECT_TRUE(file["career_kill_normal"].is_number_integer()) << "whole numbers stay whole";
}

// The file is outside input: each field that is not what the record holds takes its
// default, the rest of the record is kept.
TEST_F(SaveGameTest, EachBadFieldTakesItsDefaultAndTheRestIsKept) {
  // problem tells whether read_text must report something, and check looks at the field under
  // test.
  struct Case {
    const char* what;
    Json fields;
    bool problem;
    std::function<void(const LocalStorage&)> check;
  };
  // Not every odd value is a problem: null is how an unset record is written, and 3.0 or 2.0 count
  // as whole numbers. In lists and maps just the bad entry goes. nlohmann turns braces holding
  // pairs that begin with a text into an object and other braces into an array, which is how the
  // last case gets a list where a map belongs.
  const std::vector<Case> cases = {
      {"a negative total", {{"career_kill_normal", -5}}, true,
       [](const LocalStorage& r) { EXPECT_EQ(r.number("career_kill_normal"), 0); }},
      {"a total as text", {{"career_box", "12"}}, true, [](const LocalStorage& r) { EXPECT_EQ(r.number("career_box"), 0); }},
      {"a number past any run", {{"career_money_add", 1e300}}, true,
       [](const LocalStorage& r) { EXPECT_EQ(r.number("career_money_add"), 0); }},
      {"an unset record", {{"full_max_hp_max", nullptr}}, false,
       [](const LocalStorage& r) { EXPECT_FALSE(r.number("full_max_hp_max")); }},
      {"a difficulty beyond the last", {{"difficulty_unlock", 9}}, true,
       [](const LocalStorage& r) { EXPECT_EQ(r.difficulty_unlock, 1); }},
      {"a victory level out of range", {{"career_character_victory_dic", {{"1002", 7}, {"1003", 2}}}}, true,
       [](const LocalStorage& r) {
         // Level 7 is out of range, so 1002 has no entry at all rather than a default level, and
         // its neighbour 1003 keeps its 2.
         EXPECT_FALSE(r.career_character_victory_dic.get("1002"));
         EXPECT_EQ(r.career_character_victory_dic.get("1003"), 2);
       }},
      {"ids that are no texts, and a repeat", {{"item_unlock", {"t-500002", 5, nullptr, "t-500002"}}}, true,
       [](const LocalStorage& r) { EXPECT_EQ(r.item_unlock, (std::vector<std::string>{"t-500002"})); }},
      {"whole numbers written as reals", {{"career_done", {3.0, 15}}, {"chapter_unlock", 2.0}}, false,
       [](const LocalStorage& r) {
         EXPECT_EQ(r.career_done, (std::vector<int64_t>{3, 15}));
         EXPECT_EQ(r.chapter_unlock, 2);
       }},
      {"a list where a map belongs", {{"career_character_kill_normal_dic", {1, 2}}}, true,
       [](const LocalStorage& r) { EXPECT_TRUE(r.career_character_kill_normal_dic.entries().empty()); }},
  };
  // A well-formed id raises no problem of its own, so the problem flag speaks for the field under
  // test alone.
  const std::string id = "0f8fad5b-d9cb-469f-a165-70867728950e";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Json text = c.fields;
    text["uuid"] = id;
    text["career_kill_elite"] = 3;  // a good field beside the bad one
    // A fresh record for each case, apart from the game's own, so the defaults seen are those of a
    // new record and nothing carries over.
    LocalStorage r;
    LocalStorage::ReadResult read = r.read_text(text.dump());
    EXPECT_TRUE(read.parsed);
    EXPECT_EQ(!read.problems.empty(), c.problem);
    EXPECT_EQ(r.uuid, id);
    EXPECT_EQ(r.number("career_kill_elite"), 3);
    c.check(r);
  }
}

TEST_F(SaveGameTest, AFileThatIsNoRecordIsSetAsideAndANewCareerWritten) {
  const std::string path = saver().get_save_path();
  // A text cut short, sound JSON that is a list and no object, and bytes that are no JSON. The
  // second shows that parsing alone does not make a record.
  for (const char* bad : {"{\"uuid\": ", "[1, 2]", "\x01\x02 binary"}) {
    SCOPED_TRACE(bad);
    ASSERT_TRUE(eng::write_file_atomic(path, bad));
    restart();
    EXPECT_EQ(eng::read_file(path + ".corrupt"), std::string(bad));
    EXPECT_TRUE(kel::is_uuid4(saver().local_storage().uuid));
    // Read from the disk into a separate record, since the game's own copy would look good even if
    // nothing had been written.
    LocalStorage reread;
    EXPECT_TRUE(reread.read_text(file_text()).parsed) << "a good record replaced it at once";
  }
}

TEST_F(SaveGameTest, ARepairedFileIsKeptAsideAndTheRepairWrittenOnce) {
  const std::string path = saver().get_save_path();
  // The id is bad but the file is still a record: the 77 is kept and just the id is replaced.
  const std::string edited = R"({"uuid": "not-an-id", "career_kill_normal": 77})";
  ASSERT_TRUE(eng::write_file_atomic(path, edited));
  restart();
  EXPECT_EQ(eng::read_file(path + ".corrupt"), edited);
  EXPECT_EQ(saver().local_storage().number("career_kill_normal"), 77);
  const std::string id = saver().local_storage().uuid;
  EXPECT_TRUE(kel::is_uuid4(id));
  // This start finds the repaired file. Had the new id stayed in memory, another one would be
  // drawn here.
  restart();
  EXPECT_EQ(saver().local_storage().uuid, id) << "the new id was written, not drawn again";
}

TEST_F(SaveGameTest, AFailedWriteIsReportedAndRetriedUntilItGoesThrough) {
  const std::string before = file_text();
  saver().local_storage().add("career_game_over_count", 1);
  eng::log::Capture logged;
  {
    // The record is larger than 256 bytes, so writes fail for as long as this block lasts.
    test_support::FileSizeLimit limit(256);
    EXPECT_FALSE(saver().write());
    EXPECT_TRUE(saver().write_pending());
    // The retries that come while the disk is still full fail too, and keep it pending.
    frame(SaveGame::kRetryFrames + 1);
    EXPECT_TRUE(saver().write_pending());
  }
  // At least two reports: one from the direct write and one from a retry during the frames that
  // followed.
  EXPECT_GE(logged.count("career: could not write"), 2);
  EXPECT_EQ(file_text(), before) << "the last good file stays";
  // The limit is gone and write is not called again; the frames alone bring the retry that clears
  // the pending state.
  frame(SaveGame::kRetryFrames + 1);
  EXPECT_FALSE(saver().write_pending());
  LocalStorage reread;
  reread.read_text(file_text());
  EXPECT_EQ(reread.number("career_game_over_count"), 1) << "the game over was not lost";
}

}  // namespace

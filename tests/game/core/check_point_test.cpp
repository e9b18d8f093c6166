// The check point's file: the first save makes it, a failed write is reported and keeps the
// last good file, both unopened boxes of one kind are kept, an unreadable file is set aside,
// and an edited file is refused with a reason (and kept for inspection) or loses only the
// ids that name no row.
#include "game/core/check_point.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/io/file_util.h"
#include "engine/io/user_dir.h"
#include "game/core/constant.h"
#include "game/core/services.h"
#include "game/core/setting.h"
#include "support/file_size_limit.h"
#include "support/game_fixture.h"

namespace {

using Json = nlohmann::ordered_json;
using kel::CheckPoint;
using kel::SavedBox;
namespace BOX = kel::Constant::BOX_TYPE;

class CheckPointTest : public test_support::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    start();
  }
  // A stage save as the owners leave it: the set-up fields, the run counters and a few
  // items in their places.
  static Json stage_record() {
    // Starting from the fresh record supplies the fields that are not set here. The empty flag has
    // to be turned off, because a record marked empty is refused however complete the rest is.
    Json d = CheckPoint::fresh_record();
    d["empty"] = false;
    d["diff"] = 2;
    d["character"] = "1002";
    d["level"] = 4;
    d["round_data"] = {{"money", 120}, {"chapter", 1}, {"passed_stage", 4}, {"gate_id", 1001},
                       {"next_gate_list", {1002, 1003, 1004}}, {"buff_data_list", Json::object()},
                       {"attr_rec", {{"lucky", 35}}}, {"begger_buff", {{"6", {"b-g-10050"}}}}};
    d["equips"] = {{"l", "w-100011"}, {"r", nullptr}};
    d["treasures"] = {{"t-100018", 2}};
    // The index in this list is the place in the bag and null is a free place, so w-100021 sits in
    // the second one.
    d["bag"] = {nullptr, "w-100021", nullptr, nullptr};
    d["upgrade_attrs"] = {"l-011"};
    return d;
  }
  // An unreadable file gives a text that no saved record can equal, so a comparison fails with a
  // visible value instead of reading an empty optional.
  std::string file_text(const CheckPoint& cp) { return eng::read_file(cp.path()).value_or("<none>"); }
  kel::Setting& setting() { return services->setting(); }
};

TEST_F(CheckPointTest, AFirstStartHasNoSavedRunAndTheFirstSaveMakesTheFile) {
  CheckPoint cp;
  cp.start();
  EXPECT_FALSE(cp.has_data());
  EXPECT_FALSE(eng::file_exists(cp.path()));
  // data() hands out the record itself, so this assignment changes memory only; the file appears
  // with save().
  cp.data() = stage_record();
  eng::log::Capture logged;
  ASSERT_TRUE(cp.save());
  EXPECT_EQ(logged.count("save success!"), 1);

  CheckPoint again;
  again.start();
  EXPECT_TRUE(again.has_data());
  // Json is the ordered kind, which compares objects as sequences of pairs. The same keys in
  // another order would therefore fail here.
  EXPECT_EQ(again.data(), cp.data()) << "the whole record, in its order";
  EXPECT_FALSE(again.resume_problem(setting()));

  // The cleared state is read back through a third CheckPoint, so clear() has to reach the disk
  // and not just this object's record.
  again.clear();
  CheckPoint cleared;
  cleared.start();
  EXPECT_FALSE(cleared.has_data()) << "a cleared check point offers no resume";
}

TEST_F(CheckPointTest, AFailedWriteIsReportedAndTheLastGoodFileStays) {
  CheckPoint cp;
  cp.start();
  cp.data() = stage_record();
  ASSERT_TRUE(cp.save());
  const std::string good = file_text(cp);
  // The padding makes the record 64 KiB larger, far above the 4096-byte limit set below, so the
  // write cannot complete.
  cp.data()["round_data"]["padding"] = std::string(64 * 1024, 'x');
  eng::log::Capture logged;
  bool ok = true;
  {
    // The limit lives only in this block. It has to be gone before the file is compared and before
    // the later save, which is expected to succeed.
    test_support::FileSizeLimit limit(4096);
    ok = cp.save();
  }
  EXPECT_FALSE(ok);
  EXPECT_FALSE(cp.last_save_ok());
  EXPECT_EQ(logged.count("could not write"), 1) << logged.text;
  EXPECT_EQ(logged.count("save success!"), 0);
  EXPECT_EQ(file_text(cp), good) << "the last good save is still there";
  cp.data()["round_data"].erase("padding");
  EXPECT_TRUE(cp.save()) << "the next save tries again";
  EXPECT_TRUE(cp.last_save_ok());
}

TEST_F(CheckPointTest, TwoUnopenedBoxesOfOneKindKeepBothTheirItems) {
  CheckPoint cp;
  cp.start();
  cp.data() = stage_record();
  // The callback supplies the boxes and save() folds them into the record by kind. The two NORMAL
  // boxes become one list, in the order they were given: two ids and then one.
  cp.set_drop_boxes([] {
    return std::vector<SavedBox>{
        {BOX::NORMAL, {"w-100011", "w-100012"}}, {BOX::REWARD, {"t-100018"}}, {BOX::NORMAL, {"w-100013"}},
        {BOX::GATE, {"e-100031"}}};
  });
  ASSERT_TRUE(cp.save());
  EXPECT_EQ(cp.data()["normalbox"], Json({"w-100011", "w-100012", "w-100013"}));
  // This object has no callback, so its boxes can come only from the file. Their order is fixed by
  // saved_boxes(): GATE comes first although it was supplied last.
  CheckPoint again;
  again.start();
  EXPECT_EQ(again.saved_boxes(), (std::vector<SavedBox>{{BOX::GATE, {"e-100031"}},
                                                       {BOX::NORMAL, {"w-100011", "w-100012", "w-100013"}},
                                                       {BOX::REWARD, {"t-100018"}}}))
      << "in the order the settlement drops them; the empty elite list makes no box";
}

TEST_F(CheckPointTest, AFileThatDoesNotParseIsSetAsideAndOffersNoResume) {
  CheckPoint cp;
  // No save has run in this test, so the folder has to be made before a file can be put in it.
  eng::ensure_dir(CheckPoint::kFolder);
  // The text stops where the value of level should begin, so it is cut-off JSON and not merely a
  // record with a field missing.
  ASSERT_TRUE(eng::write_file_atomic(cp.path(), "{\"empty\": false, \"level\": "));
  eng::log::Capture logged;
  cp.start();
  EXPECT_FALSE(cp.has_data());
  EXPECT_EQ(logged.count("bad JSON at line 1"), 1) << logged.text;
  // The bad file is moved and not copied: it exists under the .corrupt name and no longer under
  // its own.
  EXPECT_TRUE(eng::file_exists(cp.path() + ".corrupt"));
  EXPECT_FALSE(eng::file_exists(cp.path()));
}

TEST_F(CheckPointTest, AnEditedFileIsRefusedWithAReasonAndKeptForInspection) {
  // Each row changes one thing in an otherwise good record, so the reason found must belong to
  // that change. The range check goes down into nested values and names the path, with a dot for a
  // key and brackets for an index, as in bag[1][0]. Values of the wrong type are refused, not
  // converted: chapter "1" as text does not pass for chapter 1.
  const struct {
    const char* what;
    std::function<void(Json&)> edit;
    const char* reason;  // part of the text for the toast; empty: resumes
  } cases[] = {
      {"as saved", [](Json&) {}, ""},
      {"no such hero", [](Json& d) { d["character"] = "9999"; }, "英雄「9999」不存在"},
      {"hero as a number", [](Json& d) { d["character"] = 1002; }, "英雄「1002」不存在"},
      {"no such chapter", [](Json& d) { d["round_data"]["chapter"] = 9; }, "章节「9」不存在"},
      {"chapter as text", [](Json& d) { d["round_data"]["chapter"] = "1"; }, "章节「1」不存在"},
      {"level 0", [](Json& d) { d["level"] = 0; }, "关卡「0」"},
      {"level 21", [](Json& d) { d["level"] = 21; }, "关卡「21」"},
      {"level 2.5", [](Json& d) { d["level"] = 2.5; }, "关卡「2.5」"},
      {"level missing", [](Json& d) { d.erase("level"); }, "关卡"},
      {"difficulty 6", [](Json& d) { d["diff"] = 6; }, "难度「6」"},
      {"huge money", [](Json& d) { d["round_data"]["money"] = 1e300; }, "数值超出范围（round_data.money）"},
      {"huge count deep down", [](Json& d) { d["bag"][1] = Json::array({-5e15}); }, "数值超出范围（bag[1][0]）"},
      {"equips as a list", [](Json& d) { d["equips"] = Json::array(); }, "equips 不是字典"},
      {"bag as a map", [](Json& d) { d["bag"] = Json::object(); }, "bag 不是列表"},
      {"flag as a number", [](Json& d) { d["is_shop"] = 1; }, "is_shop 不是真假值"},
      {"no run counters", [](Json& d) { d.erase("round_data"); }, "没有本局数据"},
      {"buffs as a list", [](Json& d) { d["round_data"]["buff_data_list"] = Json::array(); }, "buff_data_list"},
      {"marked empty", [](Json& d) { d["empty"] = true; }, "没有可以继续的存档"},
  };
  for (const auto& c : cases) {
    // A new record per case keeps one row's edit from leaking into the next.
    Json d = stage_record();
    c.edit(d);
    eng::ensure_dir(CheckPoint::kFolder);
    CheckPoint cp;
    ASSERT_TRUE(eng::write_file_atomic(cp.path(), d.dump()));
    // The cases share one path, so an aside file left by the previous row is removed first; what
    // is read at the end can then only come from this row's clear(). When there is none,
    // std::remove just returns an error, which is ignored.
    std::remove((cp.path() + ".corrupt").c_str());
    cp.start();
    const std::optional<std::string> why = cp.resume_problem(setting());
    // An empty reason marks the row that has to resume, and the refusal checks below do not apply
    // to it.
    if (!*c.reason) {
      EXPECT_FALSE(why) << c.what << ": " << why.value_or("");
      continue;
    }
    ASSERT_TRUE(why) << c.what;
    EXPECT_NE(why->find(c.reason), std::string::npos) << c.what << ": " << *why;
    EXPECT_EQ(file_text(cp), d.dump()) << c.what << ": the file is left as it was";
    // A record marked empty is refused like the others, but this test asks for no aside copy of
    // it. The std::string makes this a comparison of text and not of pointers.
    if (std::string(c.what) == "marked empty") continue;
    // A new run clears the check point; the refused file is kept aside first.
    cp.clear();
    EXPECT_EQ(eng::read_file(cp.path() + ".corrupt").value_or(""), d.dump()) << c.what;
  }
}

TEST_F(CheckPointTest, IdsThatNameNoRowAreLeftOutAndTheRestOfTheRecordStays) {
  // Good and bad ids are mixed in every field on purpose: a bad id must cost only its own entry
  // and never the resume.
  Json d = stage_record();
  d["bag"] = {"w-gone", "w-100021", nullptr, 7};
  d["equips"] = {{"l", "w-100011"}, {"r", "w-gone"}, {"hat", "e-100031"}, {"tail", "e-100031"}};
  d["treasures"] = {{"t-gone", 1}, {"t-100018", 2}, {"w-100011", 1.5}, {"t-100019", 100000}};
  d["upgrade_attrs"] = {"l-011", "l-gone", "l-021"};
  d["init_weapon"] = {"w-gone", "w-100011"};
  d["normalbox"] = {"w-100012", "x-1"};
  d["demon_item_list"] = {"w-gone", nullptr, "w-100013"};
  d["shop_list"] = {{{"id", "w-100011"}, {"price", 40}, {"locked", true}, {"cfg", {{"name", "edited"}, {"price", 1}}}},
                    {{"id", "w-gone"}, {"price", 40}},
                    nullptr};
  // These pairs begin with a number, so the JSON library builds a list of two-element lists. Pairs
  // that begin with a string, as in the treasures above, become an object instead.
  d["reward_tasks"] = {{11101, ""}, {99, ""}, {11102, "w-gone"}};
  d["round_data"]["next_gate_list"] = {1002, 77, 1004};
  d["round_data"]["gate_id"] = 77;
  d["round_data"]["begger_buff"] = {{"6", {"b-gone", "b-g-10050"}}};
  CheckPoint cp;
  cp.data() = d;
  eng::log::Capture logged;
  // resume_problem() also does the pruning, in place on data(), so the results below can be read
  // only after this call. No file is involved here.
  ASSERT_FALSE(cp.resume_problem(setting()));
  const Json& r = cp.data();
  // Where the index means a place, a bad entry turns into null: "w-gone" and 7 are blanked and
  // w-100021 stays at index 1. Lists without places, such as upgrade_attrs and normalbox, close
  // the gap instead.
  EXPECT_EQ(r["bag"], Json({nullptr, "w-100021", nullptr, nullptr})) << "places keep their positions";
  // A bad id in the slot r leaves the slot empty, while the tail entry disappears with its key,
  // although it holds the same id that hat keeps.
  EXPECT_EQ(r["equips"], Json({{"l", "w-100011"}, {"r", nullptr}, {"hat", "e-100031"}}));
  // One of four entries survives. The others go for an id without a row, a weapon id with a count
  // of 1.5, and a count of 100000.
  EXPECT_EQ(r["treasures"], Json({{"t-100018", 2}}));
  EXPECT_EQ(r["upgrade_attrs"], Json({"l-011", "l-021"}));
  EXPECT_EQ(r["init_weapon"], Json({"w-100011"}));
  EXPECT_EQ(r["normalbox"], Json({"w-100012"}));
  EXPECT_EQ(r["demon_item_list"], Json({nullptr, nullptr, "w-100013"}));
  ASSERT_EQ(r["shop_list"].size(), 3u);
  EXPECT_EQ(r["shop_list"][0]["price"], 40);
  EXPECT_EQ(r["shop_list"][0]["locked"], true);
  // The edited name and price inside cfg are replaced by the catalogue row, while the offer's own
  // price of 40 and its lock are kept from the record.
  EXPECT_EQ(r["shop_list"][0]["cfg"], Json(setting().item_cfg.find("w-100011")->row()))
      << "an offer's row comes from the catalogue, never from the file";
  EXPECT_TRUE(r["shop_list"][1].is_null());
  EXPECT_EQ(r["reward_tasks"], Json({{11101, ""}}));
  EXPECT_EQ(r["round_data"]["next_gate_list"], Json({1002, 1004}));
  // A single id has no list to drop out of, so the unknown gate 77 becomes 0 here, while in
  // next_gate_list it is simply removed.
  EXPECT_EQ(r["round_data"]["gate_id"], 0);
  EXPECT_EQ(r["round_data"]["begger_buff"], Json({{"6", {"b-g-10050"}}}));
  EXPECT_EQ(r["round_data"]["money"], 120) << "the rest of the record as it was";
  // This is a lower bound: seventeen entries are spoiled above, and the test does not ask for this
  // wording for each of them.
  EXPECT_GE(logged.count("which no table has; it is left out"), 15) << logged.text;
}

}  // namespace

// The check point: the record of the run between two stages, written after every stage
// settlement and read back when the player resumes from the menu.
//
// The record (`data`) is one insertion-ordered dictionary whose fields its owners fill just
// before a save (the battle scene, then the listeners of `game_presave`) and read back on a
// resume. It is written as JSON into "user/y2hly2tfcg9pbnq.res" of the user folder, through
// an atomic write: a failed write leaves the last good file, is logged and shown as a toast,
// and `save` answers false, so the caller knows the run was not kept.
//
// The file is outside input: a user can edit it. It is only ever read as data. Before a
// resume `resume_problem` checks what the resume relies on (the set-up fields name rows of
// the tables, the numbers are finite and in range, the fields have their kinds) and refuses
// with a reason a toast can show; it also leaves out, with a log line, ids that name no row
// (items, level-up choices, gates, bounties), so one stale id costs that entry only. A
// refused file stays where it is until a new run clears it, and is then kept aside as
// "<file>.corrupt"; a file that does not parse is kept aside at load, leaving an empty record.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace kel {

class Setting;
class ProgressiveSaver;

// One unopened drop box: its kind (Constant::BOX_TYPE) and the items it still holds.
struct SavedBox {
  int box_type = 0;
  std::vector<std::string> items;
  bool operator==(const SavedBox&) const = default;
};

class CheckPoint {
 public:
  // Relative to the user folder.
  static constexpr const char* kFolder = "user";
  static constexpr const char* kFileName = "y2hly2tfcg9pbnq.res";
  // The stage levels a run has, and the difficulties.
  static constexpr int kMaxLevel = 20;
  static constexpr int kMaxDiff = 5;
  // No number the game saves comes near this; a larger one is an edited file.
  static constexpr double kMaxNumber = 1e12;
  // Copies of one treasure a record may hold (more is an edited file; that entry is left out).
  static constexpr int64_t kMaxCopies = 999;
  // Shown when a write fails (the run is then not kept past this settlement).
  static constexpr const char* kSaveFailedToast = "进度保存失败，本关结算未能存档";

  CheckPoint();
  ~CheckPoint();
  CheckPoint(const CheckPoint&) = delete;
  CheckPoint& operator=(const CheckPoint&) = delete;

  // Makes the folder and loads the file once (a missing or unreadable file leaves the
  // empty record).
  void start();

  // The full path of the file.
  std::string path() const;
  // Takes a file's text as the record; false (and the record left empty) when it does not
  // parse as a dictionary, with the reason in the log.
  bool load_text(const std::string& text);

  // --- the record
  nlohmann::ordered_json& data() { return *data_; }
  const nlohmann::ordered_json& data() const { return *data_; }
  // A newly made record: `empty` true, every list and map empty, the set-up defaults.
  static nlohmann::ordered_json fresh_record();
  bool has_data() const;
  // The three set-up fields of a new run.
  void initial_status(int diff, const std::string& character, bool innerworld);

  // --- saving
  // The live unopened boxes, asked at every save: each box's kind and items. The battle
  // scene sets it before its first save and again after a resume.
  using DropBoxSource = std::function<std::vector<SavedBox>()>;
  void set_drop_boxes(DropBoxSource source) { drop_boxes_ = std::move(source); }
  // The monsters met in the live battle scene, asked at every save and clear: they join the
  // bestiary of the progress file, which is then flushed. The battle scene sets it.
  using MetMonsterSource = std::function<std::vector<int64_t>()>;
  void set_met_monsters(MetMonsterSource source) { met_monsters_ = std::move(source); }
  // The progress file the saves flush (none: nothing flushed).
  void set_progress(ProgressiveSaver* progress) { progress_ = progress; }
  // Fills the four box lists from the live boxes, marks the record (`empty`) and writes it.
  // Two boxes of one kind keep both their items, in box order. False when the file could
  // not be written (the last good file stays; logged and shown).
  bool save(bool empty = false);
  // A new empty record, saved marked empty (a refused file is kept aside first).
  bool clear();
  // Whether the last write went through.
  bool last_save_ok() const { return last_save_ok_; }

  // --- resuming
  // Why the saved run cannot be resumed, as a text for a toast; none when it can (ids that
  // name no row are left out of the record here, each with a log line).
  std::optional<std::string> resume_problem(const Setting& setting);
  // The unopened boxes of the record, one per non-empty list, in the order the settlement
  // drops them (gate, normal, elite, bounty).
  std::vector<SavedBox> saved_boxes() const;

 private:
  void load();
  void pre_save();

  std::unique_ptr<nlohmann::ordered_json> data_;
  DropBoxSource drop_boxes_;
  MetMonsterSource met_monsters_;
  ProgressiveSaver* progress_ = nullptr;
  bool last_save_ok_ = true;
  // The record in memory is the file's and was refused: keep the file aside before a clear.
  bool refused_ = false;
};

}  // namespace kel

// The career record: what outlives a run (unlocks, running totals over all runs, per-hero
// tallies, the best victories and the per-run records) and its file.
//
// `LocalStorage` is the record. Its numbers are reached by name as well, since the unlock
// rules name the fields they compare; every number field is declared once in the field
// table (save_game.cpp) with its kind: a total starts at 0 and only grows, a record (the
// "full_..._max" and "full_..._min" fields) starts unset, so the first run always sets it.
//
// `SaveGame` holds the one record of the program and writes it as JSON into
// "user/9bf8504716757e7ae68598abb5f8559c.res" through an atomic write. The file is outside
// input: it is read as data only and validated field by field. A field of the wrong kind or
// out of range takes its default (one log line each), unknown fields are left out; a file
// that does not parse as a record is kept aside as "<file>.corrupt". Either way the record
// in memory is written back at once, as is a fresh record at a first start, so that one
// installation keeps one install id. A write that fails is logged, shown as a toast and
// retried (`retry_pending`), so a game over is never silently lost.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kel {

enum class CareerKind {
  total,       // a sum over runs, from 0
  best,        // a highest level reached (victory difficulty, chapter), from 0
  max_record,  // the highest value of one run, unset until a run sets it
  min_record,  // the lowest value of one run, unset until a run sets it
};

struct CareerField {
  std::string name;
  CareerKind kind;
};

// Every number field of the record, in the order the file lists them.
const std::vector<CareerField>& career_fields();
// The index of a number field in career_fields(), or none.
std::optional<std::size_t> career_field_index(std::string_view name);

// The 21 attributes whose end-of-run values the record keeps ("full_<name>_max", "_min").
const std::vector<std::string>& career_record_attributes();

// Hero key -> a whole number, in the order heroes first appeared.
class HeroTally {
 public:
  static constexpr int64_t kMax = 1'000'000'000'000;
  std::optional<int64_t> get(std::string_view hero) const;
  // Adds v, keeping the sum from 0 to kMax.
  void add(const std::string& hero, int64_t v);
  // Sets the entry when absent or lower.
  void raise(const std::string& hero, int64_t v);
  const std::vector<std::pair<std::string, int64_t>>& entries() const { return entries_; }
  void set(const std::string& hero, int64_t v);
  bool operator==(const HeroTally&) const = default;

 private:
  std::vector<std::pair<std::string, int64_t>> entries_;
};

class LocalStorage {
 public:
  // The difficulty and chapter open to a new player.
  static constexpr int kFirstDifficulty = 1;
  static constexpr int kFirstChapter = 1;
  static constexpr int kMaxDifficulty = 5;
  static constexpr int kMaxChapter = 5;
  // No number a run books comes near this; a larger one is an edited file.
  static constexpr double kMaxNumber = 1e12;
  // Longer lists than this are no career; an edited file is cut there.
  static constexpr std::size_t kMaxListLength = 10000;

  LocalStorage();

  // --- identity and unlocks
  std::string uuid;  // the install id (a version-4 UUID)
  std::vector<std::string> item_unlock;
  std::vector<std::string> character_unlock;
  int difficulty_unlock = kFirstDifficulty;  // the highest difficulty open
  int chapter_unlock = kFirstChapter;        // the highest chapter open
  std::vector<int64_t> career_done;          // the unlock rules already granted

  // --- per-hero tallies
  HeroTally career_character_kill_normal_dic;
  HeroTally career_character_kill_elite_dic;
  HeroTally career_character_victory_dic;  // the highest difficulty the hero has won

  // --- the number fields by name (totals, best levels, per-run records)
  // The value; none for an unset record or a name that is no number field.
  std::optional<double> number(std::string_view field) const;
  // Whether the name is a number field of the record.
  static bool has_number(std::string_view field);
  // false (nothing changed) for a name that is no number field.
  bool set_number(std::string_view field, std::optional<double> v);
  bool add(std::string_view field, double v);
  // A record is replaced when unset or when the stored value is lower (raise) or higher
  // (lower) than v.
  bool raise(std::string_view field, double v);
  bool lower(std::string_view field, double v);

  // --- what the set-up screens and the bestiary ask
  bool is_hero_unlocked(std::string_view hero) const;
  bool is_item_unlocked(std::string_view item) const;
  bool is_rule_done(int64_t career_id) const;
  // Adds the id unless listed; false when it was already there.
  static bool append_once(std::vector<std::string>& list, const std::string& id);

  // --- the file's form
  std::string to_text() const;
  struct ReadResult {
    bool parsed = false;                // the text was a JSON record
    std::vector<std::string> problems;  // every field that took its default, and why
    bool uuid_replaced = false;         // the install id was missing or malformed
  };
  // Reads a file's text into this record, field by field; the record starts from the
  // defaults, so whatever the text holds the record is a valid one.
  ReadResult read_text(const std::string& text);

  bool operator==(const LocalStorage&) const = default;

 private:
  void put(std::size_t index, double v);
  std::vector<std::optional<double>> numbers_;
};

// Whether a text is a version-4 UUID in its usual 8-4-4-4-12 lower-case form.
bool is_uuid4(std::string_view text);

class SaveGame {
 public:
  // Relative to the user folder.
  static constexpr const char* kFolder = "user";
  static constexpr const char* kFileName = "9bf8504716757e7ae68598abb5f8559c.res";
  static constexpr const char* kWriteFailedToast = "生涯记录保存失败，稍后会再试";
  // Frames between two tries of a failed write.
  static constexpr int kRetryFrames = 300;
  static constexpr int version = 1;

  SaveGame();
  ~SaveGame();
  SaveGame(const SaveGame&) = delete;
  SaveGame& operator=(const SaveGame&) = delete;

  LocalStorage& local_storage() { return local_storage_; }
  const LocalStorage& local_storage() const { return local_storage_; }

  bool save_exists() const;
  // The record of the file (validated as above), or none when the file is missing or does
  // not parse as a record.
  std::optional<LocalStorage> load_savegame(LocalStorage::ReadResult* report = nullptr) const;
  // Writes the record; false when the write failed (logged, shown, retried later).
  bool write_savegame(const LocalStorage& record);
  // Writes the record held.
  bool write();
  void check_dir() const;
  std::string get_save_path() const;

  // At start: the file's record, or a fresh one with a new install id; a fresh, repaired or
  // replaced record is written at once. Runs once; later calls do nothing.
  void load_saved();
  bool loaded() const { return loaded_; }

  // A failed write waits for its retry.
  bool write_pending() const { return pending_; }
  // Called every frame: tries the pending write again every kRetryFrames frames.
  void retry_pending();

 private:
  LocalStorage local_storage_;
  bool loaded_ = false;
  bool pending_ = false;
  int retry_in_ = 0;
};

}  // namespace kel

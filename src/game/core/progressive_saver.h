// The progress file: the bestiary (the monsters met in any run, in the order first met) and
// the store user, in a small encrypted file of two lines:
//
//   [1101,1105]            the monster ids
//   {"openid":"..."}       the store user ({} when nobody has logged in)
//
// The file is sealed with authenticated encryption under a key from the configured password
// (engine/io/encrypted_file.h), so a damaged or edited file is refused whole: it is kept
// aside as "<file>.corrupt" and a fresh file written, never a crash. Of a store login only
// the `openid` is kept. Monster ids are whole numbers in memory and in the file, however
// the file wrote them.
#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace eng {
class PasswordBox;
}

namespace kel {

class ProgressiveSaver {
 public:
  static constexpr const char* kFileName = "save.gamedata";
  // The sub-folder while no store user id is set.
  static constexpr const char* kDefaultFolder = "user";
  // Monster ids are positive and far below this; anything else is no monster.
  static constexpr int64_t kMaxMonsterId = 1'000'000'000;

  // The password comes from the configuration; it is not kept anywhere else.
  explicit ProgressiveSaver(const std::string& password);
  ~ProgressiveSaver();
  ProgressiveSaver(const ProgressiveSaver&) = delete;
  ProgressiveSaver& operator=(const ProgressiveSaver&) = delete;

  // Works out the path, makes the folder and loads the file; a missing file is written
  // first (so a first start leaves "[]" and "{}").
  void start();
  // A desktop store's user id names the sub-folder (set before start).
  std::optional<int64_t> store_user_id;

  // --- the bestiary
  const std::vector<int64_t>& monster_unlocked() const { return monsters_; }
  bool has_monster(int64_t id) const;
  // False when already there or not a monster id.
  bool add_monster(int64_t id);
  // Adds every id not yet there, in order; the number added.
  int add_monsters(const std::vector<int64_t>& ids);

  // --- the store user
  bool has_store_user() const { return !openid_.empty(); }
  const std::string& openid() const { return openid_; }
  // {} or {"openid": ...}
  nlohmann::ordered_json tap_user() const;
  // Takes the `openid` of a login result (nothing else of it) and flushes.
  bool set_store_user(const nlohmann::ordered_json& login);

  // --- the file
  // Rewrites the whole file; false (logged, members kept, the old file left) when the
  // write failed or no password is configured.
  bool flush();
  // Flushes only when the file would change from what was last written (a failed write
  // counts as not written, so it is tried again).
  bool flush_if_changed();
  void load_file();
  std::string path() const;
  // The two lines as written.
  std::string plain_text() const;
  // Takes the two lines; every problem found, one text each (the members keep what was good).
  std::vector<std::string> read_plain(const std::string& text);

 private:
  std::unique_ptr<eng::PasswordBox> box_;
  std::vector<int64_t> monsters_;
  std::string openid_;
  std::string path_;
  std::string written_;  // the plain text of the last good write
};

}  // namespace kel

/*
 * Turns the bestiary and the store user into two lines of text, seals them with box_ and reads
 * them back. start fixes the path and then loads; until then path_ is empty and flush refuses.
 * written_ is the text last known to be on disk, which flush_if_changed compares with the current
 * members. When box_ is not usable, loading and writing are both skipped and the members live in
 * memory only.
 */
#include "game/core/progressive_saver.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/io/encrypted_file.h"
#include "engine/io/file_util.h"
#include "engine/io/user_dir.h"
#include "game/core/game_config.h"
#include "game/tables/json_parse.h"

namespace kel {

using Json = nlohmann::ordered_json;

namespace {

// A whole number in the range of monster ids, however the JSON wrote it (1101 or 1101.0).
std::optional<int64_t> monster_id(const Json& v) {
  if (!v.is_number()) return std::nullopt;
  const double x = v.get<double>();
  // The range is tested on the double, because converting one that does not fit into int64_t is
  // undefined. 1101.0 passes; 1101.5, 0 and 1000000000 do not.
  if (!std::isfinite(x) || std::floor(x) != x || x <= 0 || x >= static_cast<double>(ProgressiveSaver::kMaxMonsterId)) {
    return std::nullopt;
  }
  return static_cast<int64_t>(x);
}

std::optional<std::string> openid_of(const Json& v) {
  auto it = v.is_object() ? v.find("openid") : v.end();
  if (!v.is_object() || it == v.end() || !it->is_string()) return std::nullopt;
  const std::string& s = it->get_ref<const std::string&>();
  // An id that is empty or longer than 256 bytes counts as no id.
  if (s.empty() || s.size() > 256) return std::nullopt;
  return s;
}

}  // namespace

ProgressiveSaver::ProgressiveSaver(const std::string& password)
    : box_(std::make_unique<eng::PasswordBox>(is_progress_password(password) ? password : std::string())) {
  if (!is_progress_password(password)) {
    eng::log_error(eng::cat("progress file: the configured password (", kProgressPasswordSetting,
                            ") is missing or not 21 letters; the bestiary and the store user are kept for this "
                            "session only"));
  }
}

ProgressiveSaver::~ProgressiveSaver() = default;

std::string ProgressiveSaver::path() const { return path_; }

void ProgressiveSaver::start() {
  const std::string folder = store_user_id ? std::to_string(*store_user_id) : std::string(kDefaultFolder);
  // The folder must exist before load_file, which writes the file at once when there is none. With
  // store_user_id 42 the path ends in "42/save.gamedata".
  eng::ensure_dir(folder);
  path_ = eng::user_path(folder + "/" + kFileName);
  load_file();
}

bool ProgressiveSaver::has_monster(int64_t id) const {
  return std::find(monsters_.begin(), monsters_.end(), id) != monsters_.end();
}

bool ProgressiveSaver::add_monster(int64_t id) {
  if (id <= 0 || id >= kMaxMonsterId || has_monster(id)) return false;
  monsters_.push_back(id);
  return true;
}

int ProgressiveSaver::add_monsters(const std::vector<int64_t>& ids) {
  int n = 0;
  // Repeats within the list count once: {1101, 1101, 0} added to an empty bestiary returns 1.
  for (int64_t id : ids) n += add_monster(id) ? 1 : 0;
  return n;
}

Json ProgressiveSaver::tap_user() const {
  Json u = Json::object();
  if (!openid_.empty()) u["openid"] = openid_;
  return u;
}

bool ProgressiveSaver::set_store_user(const Json& login) {
  std::optional<std::string> id = openid_of(login);
  // Checked before openid_ is touched, so a bad login keeps the old user. False can also mean that
  // the new id was taken but the write failed.
  if (!id) {
    eng::log_warning("progress file: the store login gave no openid; the store user is unchanged");
    return false;
  }
  openid_ = std::move(*id);
  return flush();
}

std::string ProgressiveSaver::plain_text() const {
  // Compact dumps keep each record on one line, as read_plain splits at line ends. The replace
  // handler swaps invalid UTF-8 in the openid for a substitute character, where a plain dump would
  // throw.
  return Json(monsters_).dump() + "\n" + tap_user().dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::vector<std::string> ProgressiveSaver::read_plain(const std::string& text) {
  std::vector<std::string> problems;
  monsters_.clear();
  openid_.clear();
  const std::size_t nl = text.find('\n');
  const std::string line1 = text.substr(0, nl);
  // For "[1]\n{}\n" the first line end is at 3 and the second at 6, so the length is 6 - 3 - 1 =
  // 2. Without a second line end the length is huge and substr stops at the end of the text.
  const std::string line2 = nl == std::string::npos ? std::string() : text.substr(nl + 1, text.find('\n', nl + 1) - nl - 1);
  if (!line1.empty()) {
    Json ids;
    if (!read_json(line1, ids).ok || !ids.is_array()) {
      problems.push_back("the monster line is no list");
    } else {
      bool dropped = false;
      for (const Json& v : ids) {
        std::optional<int64_t> id = monster_id(v);
        if (!id || monsters_.size() >= 100000) {
          dropped = true;
          continue;
        }
        // A repeated id is dropped here without being reported as a problem.
        add_monster(*id);
      }
      if (dropped) problems.push_back("entries of the monster line that are no monster ids were left out");
    }
  }
  if (!line2.empty()) {
    Json user;
    if (!read_json(line2, user).ok || !user.is_object()) {
      problems.push_back("the store user line is no record");
    } else if (std::optional<std::string> id = openid_of(user)) {
      openid_ = *id;
    } else if (!user.empty()) {
      problems.push_back("the store user has no openid");
    }
  }
  return problems;
}

void ProgressiveSaver::load_file() {
  if (!box_->usable()) return;  // nothing can be read; the file is left as it is
  if (!eng::file_exists(path_)) {
    flush();
    return;
  }
  std::optional<std::string> bytes = eng::read_file(path_);
  eng::PasswordBox::Opened opened = bytes ? box_->open(*bytes) : eng::PasswordBox::Opened{};
  if (!opened.plain) {
    eng::log_error(eng::cat("progress file ", path_, ": ",
                            bytes ? eng::PasswordBox::describe(opened.refusal) : "unreadable",
                            "; it is kept as .corrupt and a new one is written"));
    monsters_.clear();
    openid_.clear();
    // Must come before the flush, which writes to the same path.
    eng::keep_aside_corrupt(path_);
    flush();
    return;
  }
  for (const std::string& p : read_plain(*opened.plain)) eng::log_warning("progress file " + path_ + ": " + p);
  // Keeps the text as read, not as it would be written. If reading dropped or reformatted
  // something, such as 1101.0, the next flush_if_changed sees a difference and rewrites the file.
  written_ = *opened.plain;
}

bool ProgressiveSaver::flush() {
  if (path_.empty() || !box_->usable()) return false;
  std::string text = plain_text();
  if (!eng::write_encrypted_file(path_, text, *box_)) {
    eng::log_error("open file error: the progress file " + path_ + " was not written; the next flush tries again");
    written_.clear();
    return false;
  }
  written_ = std::move(text);
  return true;
}

bool ProgressiveSaver::flush_if_changed() {
  // plain_text always contains its two line ends, so an empty written_ can stand for "nothing
  // known to be on disk".
  if (!written_.empty() && written_ == plain_text()) return true;
  return flush();
}

}  // namespace kel

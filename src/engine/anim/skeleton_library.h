// The skeleton library: every skeleton entry of data/skeletons.json by asset name (the
// format is described at the top of skeleton_library.cpp). Asset names that have no entry
// of their own fall back to a named generic one, so content can grow without code:
// "monster/1101" is served by "monster", "box05" by "box".
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/skeleton_data.h"

namespace eng {

class SkeletonLibrary {
 public:
  // Replaces the content with the file's. Entries with problems are left out and each
  // problem is reported in `errors` (and the result is false); the rest load.
  bool load_file(const std::string& path, std::vector<std::string>* errors = nullptr);
  bool load_json_text(std::string_view text, std::vector<std::string>* errors = nullptr,
                      const std::string& source = "skeletons.json");
  void add(std::shared_ptr<const SkeletonData> data);
  void add_alias(const std::string& alias, const std::string& target) { aliases_[alias] = target; }
  void clear();

  // The entry serving an asset name (see resolve), or null.
  std::shared_ptr<const SkeletonData> find(std::string_view asset) const;
  std::shared_ptr<const SkeletonData> find_exact(std::string_view name) const;
  // The entry name for an asset: the name itself, its alias, then the same for the name
  // without trailing digits and separators ("box05" -> "box") and for each shorter path
  // ("monster/boss/3101" -> "monster/boss" -> "monster"). Empty when nothing serves it.
  std::string resolve(std::string_view asset) const;

  std::vector<std::string> names() const;
  size_t size() const { return entries_.size(); }
  const std::string& source() const { return source_; }

 private:
  std::string lookup(const std::string& candidate) const;

  std::map<std::string, std::shared_ptr<const SkeletonData>, std::less<>> entries_;
  std::map<std::string, std::string, std::less<>> aliases_;
  std::string source_;
};

// Where the game's skeleton file is: $KELVARON_DATA_DIR/skeletons.json, or the source
// tree's data folder.
std::string default_skeleton_file();

// The process-wide library that sprites use; loaded from default_skeleton_file() on first
// use (problems go to the error log).
SkeletonLibrary& skeleton_library();

}  // namespace eng

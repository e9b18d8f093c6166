// The sound bank: the one place that makes sound. Three musics, one at a time, and one
// player per sound name; sound requests wait in a queue from which one starts per frame
// at a slightly random pitch, so a burst of hits does not play as one loud blast.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/audio_player.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/node.h"

namespace kel {

class MusicRes : public eng::Node {
 public:
  static constexpr int MAX_SOUNDS = 32;
  static constexpr int MAX_SAME_COUNT = 5;
  static const std::vector<std::string>& bgm_list();
  static const std::vector<std::string>& sound_names();
  static const std::vector<std::string>& positional_sound_names();

  MusicRes();

  void music_play(const std::string& music_name);
  void music_stop();
  void music_lower();
  void music_upper();
  const std::string& bgm_music() const { return bgm_music_; }

  void ui_sound_play(const std::string& sound, bool always_play = false);
  void battle_sound_play(const std::string& sound, eng::Vec2 pos, bool always_play = false);
  void ui_sound_pick(int v);
  // By node name; queued as type "sound".
  void sound_play(const std::string& sound, bool always_play = false);

  int waiting() const { return static_cast<int>(sounds_to_play_.size()); }
  int waiting_count(const std::string& sound) const;
  // The player of a sound name (plain or positional), for tests and the settings screen.
  eng::Node* sound_player(const std::string& name) const;
  eng::AudioStreamPlayer* music_player(const std::string& name) const;

  void _ready() override;
  void _process(double delta) override;

 private:
  struct Entry {
    std::string sound;
    std::string type;  // "ui": by member name, "sound": by node name
  };
  void queue(const std::string& sound, const std::string& type);

  std::map<std::string, eng::NodeRef<eng::AudioStreamPlayer>> music_;
  std::map<std::string, eng::NodeRef<eng::AudioStreamPlayer>> plain_;
  std::map<std::string, eng::NodeRef<eng::AudioStreamPlayer2D>> positional_;
  std::map<std::string, eng::NodeRef<eng::Node>> sound_nodes_;
  std::deque<Entry> sounds_to_play_;
  std::map<std::string, int> sound_counts_;
  std::string bgm_music_;
};

}  // namespace kel

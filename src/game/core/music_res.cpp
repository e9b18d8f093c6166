/*
 * Creates one audio player per name and starts sounds from a queue. _ready builds the players and
 * the name maps that later calls look in; the sound calls only append to the queue, and _process
 * takes one entry off it per frame. sound_counts_ mirrors the queue by name, so whatever adds or
 * removes an entry must adjust both. Music does not use the queue: it starts and stops at once,
 * and bgm_music_ names the current one.
 */
#include "game/core/music_res.h"

#include <algorithm>

#include "engine/core/rng.h"

namespace kel {

// Each name serves as node name, as map key and as the file name under "music/".
const std::vector<std::string>& MusicRes::bgm_list() {
  static const std::vector<std::string> v{"bgm_main", "bgm_battle", "bgm_boss"};
  return v;
}

const std::vector<std::string>& MusicRes::sound_names() {
  static const std::vector<std::string> v{
      // interface
      "click", "hover", "lv_up", "shop", "sound_cost", "sound_reward_accept", "gambler", "box", "vic", "lose", "v_win",
      "v_lose",
      // hero voices
      "c_v_1001", "c_v_1002", "c_v_1003", "c_v_1004", "c_v_v_1001", "c_v_v_1002", "c_v_v_1003", "c_v_v_1004",
      // non-player characters and run
      "sound_begger", "sound_begger_cast", "sound_begger_laugh", "sound_demon", "sound_demon_cast", "sound_wheel",
      "sound_wheel_rot", "sound_wheel_award_0", "sound_wheel_award_1", "sound_wheel_award_2", "door",
      "sound_drop_treasure",
      // gold
      "pick1", "pick2",
      // combat
      "sound_fire_rifle", "sound_fire_pistol", "sound_bomb", "sound_mushroom_bomb", "sound_chicken_roar",
      "sound_baby_laser", "sound_baby_nurse", "sound_baby_poison", "sound_baby_range", "sound_buff_up", "battle_hurt",
      // positional combat
      "battle_hurt_bullet", "battle_hurt_melee", "battle_hurt_poison", "sound_boss_1_angry", "sound_boss_1_show",
      "sound_boss_1_speed"};
  return v;
}

// Only selects the kind of player. _ready walks sound_names(), so a name listed here alone would
// get no player at all.
const std::vector<std::string>& MusicRes::positional_sound_names() {
  static const std::vector<std::string> v{"battle_hurt_bullet", "battle_hurt_melee",  "battle_hurt_poison",
                                          "sound_boss_1_angry", "sound_boss_1_show", "sound_boss_1_speed"};
  return v;
}

MusicRes::MusicRes() : Node("MusicRes") {
  // Menus play sounds while the game is paused.
  set_process_mode(eng::ProcessMode::Always);
}

void MusicRes::_ready() {
  // Without an audio server the players are still made, just with no stream loaded, so every
  // lookup by name works the same.
  eng::AudioServer* server = eng::AudioServer::current();
  for (const std::string& name : bgm_list()) {
    auto* p = make_child<eng::AudioStreamPlayer>(name);
    p->set_bus("Music");
    if (server) p->set_stream(server->load_music("music/" + name));
    music_[name] = eng::NodeRef<eng::AudioStreamPlayer>(p);
  }
  auto* sound = make_child<eng::Node>("Sound");
  const auto& pos = positional_sound_names();
  for (const std::string& name : sound_names()) {
    std::shared_ptr<eng::AudioStream> stream = server ? server->load_sound("sounds/" + name) : nullptr;
    if (std::find(pos.begin(), pos.end(), name) != pos.end()) {
      auto* p = sound->make_child<eng::AudioStreamPlayer2D>(name);
      p->set_bus("Effect");
      p->set_stream(stream);
      positional_[name] = eng::NodeRef<eng::AudioStreamPlayer2D>(p);
      // Both kinds are also entered here, since sound_play accepts a name only when this map has
      // it.
      sound_nodes_[name] = p->ref();
    } else {
      auto* p = sound->make_child<eng::AudioStreamPlayer>(name);
      p->set_bus("Effect");
      p->set_stream(stream);
      plain_[name] = eng::NodeRef<eng::AudioStreamPlayer>(p);
      sound_nodes_[name] = p->ref();
    }
  }
}

void MusicRes::music_play(const std::string& music_name) {
  const auto& list = bgm_list();
  if (std::find(list.begin(), list.end(), music_name) == list.end()) return;
  // A repeated request leaves the running music alone instead of starting it over.
  if (music_name == bgm_music_) return;
  // The old player is found through bgm_music_, so it must be stopped before the name is
  // overwritten.
  if (auto* cur = music_player(bgm_music_)) cur->stop();
  bgm_music_ = music_name;
  if (auto* p = music_player(bgm_music_)) p->play();
}

void MusicRes::music_stop() {
  if (auto* cur = music_player(bgm_music_)) cur->stop();
  // Forgotten, so that the same music can be started again; keeping the name made a
  // stopped music impossible to restart.
  bgm_music_.clear();
}

void MusicRes::music_lower() {
  // Volume belongs to the player, so this touches the current music only; another one started
  // later plays at its own level.
  if (auto* p = music_player(bgm_music_)) p->set_volume_db(-10.0);
}

void MusicRes::music_upper() {
  if (auto* p = music_player(bgm_music_)) p->set_volume_db(0.0);
}

void MusicRes::queue(const std::string& sound, const std::string& type) {
  sounds_to_play_.push_back({sound, type});
  ++sound_counts_[sound];
}

void MusicRes::ui_sound_play(const std::string& sound, bool always_play) {
  // The name is not checked here: an unknown one takes a place in the queue and one frame, and
  // plays nothing.
  if (waiting() < MAX_SOUNDS || always_play) queue(sound, "ui");
}

void MusicRes::battle_sound_play(const std::string& sound, eng::Vec2 pos, bool always_play) {
  auto it = positional_.find(sound);
  if (it != positional_.end()) {
    // The position is set at once, even when the request is then dropped. A name has one player,
    // so the latest position counts for all its waiting entries: hits at x = 10 and x = 50 queued
    // in one frame both sound from 50.
    if (auto* p = it->second.get()) p->set_global_position(pos);
  }
  if (waiting() < MAX_SOUNDS || always_play) {
    // Applies to always_play requests too. With 5 of a name waiting another is taken; with 6
    // waiting (6 > 5) it is dropped.
    if (waiting_count(sound) > MAX_SAME_COUNT) return;
    queue(sound, "ui");
  }
}

void MusicRes::ui_sound_pick(int v) {
  // 1 gives "pick1", 2 and more give "pick2", zero and negative amounts are silent.
  if (v <= 0) return;
  ui_sound_play(v == 1 ? "pick1" : "pick2");
}

void MusicRes::sound_play(const std::string& sound, bool always_play) {
  if (!sound_nodes_.count(sound)) return;
  if (waiting() < MAX_SOUNDS || always_play) queue(sound, "sound");
}

int MusicRes::waiting_count(const std::string& sound) const {
  auto it = sound_counts_.find(sound);
  return it == sound_counts_.end() ? 0 : it->second;
}

eng::Node* MusicRes::sound_player(const std::string& name) const {
  if (auto it = plain_.find(name); it != plain_.end()) return it->second.get();
  if (auto it = positional_.find(name); it != positional_.end()) return it->second.get();
  return nullptr;
}

eng::AudioStreamPlayer* MusicRes::music_player(const std::string& name) const {
  auto it = music_.find(name);
  return it == music_.end() ? nullptr : it->second.get();
}

void MusicRes::_process(double) {
  if (sounds_to_play_.empty()) return;
  Entry e = sounds_to_play_.front();
  sounds_to_play_.pop_front();
  // A factor from 0.8 to 1.2 around normal pitch.
  double pitch = 1.0 + eng::cosmetic_rng().randf_range(-0.2, 0.2);
  eng::Node* player = nullptr;
  if (e.type == "ui") {
    player = sound_player(e.sound);
  } else if (auto it = sound_nodes_.find(e.sound); it != sound_nodes_.end()) {
    player = it->second.get();
  }
  // A null player fails both casts, so nothing plays, but the entry is gone and its count still
  // goes down.
  if (auto* p = dynamic_cast<eng::AudioStreamPlayer*>(player)) {
    p->set_pitch_scale(pitch);
    p->play();
  } else if (auto* q = dynamic_cast<eng::AudioStreamPlayer2D*>(player)) {
    q->set_pitch_scale(pitch);
    q->play();
  }
  auto c = sound_counts_.find(e.sound);
  // Erased at zero, so the map holds only names that are waiting.
  if (c != sound_counts_.end() && --c->second <= 0) sound_counts_.erase(c);
}

}  // namespace kel

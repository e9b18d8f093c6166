// The screen-effect service: how combat code reaches the battle screen without knowing the
// battle scene (full-screen poison, blindness and hurt effects, camera shakes, the boss bar
// and banner, named overlay nodes). The battle scene (or a developer playground) hands
// itself in with `setup`; it lives in a module above this one, so it speaks through
// `EffectScene`. While no scene is set, or the one set has been freed, every effect does
// nothing.
//
// Waits (the poison's length, the gaps of a shake series) run as tasks of the scene node,
// so they end with it. Poison tints that overlap are counted: the screen clears when the
// last of them ends, not when the first does.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/node.h"
#include "engine/core/task.h"

namespace eng {
class AnimationPlayer;
class CanvasItem;
class Label;
class ProgressBar;
class SceneTree;
}  // namespace eng

namespace kel {

class ShakyCamera2D;

// The boss entry banner: its name and whether it shows.
class BossEntry {
 public:
  virtual ~BossEntry() = default;
  virtual void set_boss_name(const std::string& name) = 0;
  virtual void set_banner_shown(bool shown) = 0;
};

// The cream overlay, registered as "cream_effect".
class CreamEffect {
 public:
  virtual ~CreamEffect() = default;
  virtual void add_cream() = 0;
  // One splat per frame for that many seconds.
  virtual void set_cream_time(double seconds) = 0;
};

// What the service uses of the battle scene. Each member may be missing (null).
class EffectScene {
 public:
  virtual ~EffectScene() = default;
  // Plays "poison_start", "poison_stop" and "hurt".
  virtual eng::AnimationPlayer* effect_animation_player() const { return nullptr; }
  // A full-screen node (a canvas item or a canvas layer) shown while the hero is blind.
  virtual eng::Node* blind_effect_layer() const { return nullptr; }
  virtual ShakyCamera2D* camera() const { return nullptr; }
  virtual eng::CanvasItem* boss_info() const { return nullptr; }
  virtual eng::Label* boss_name() const { return nullptr; }
  // 0 to 100.
  virtual eng::ProgressBar* boss_hp_progress_bar() const { return nullptr; }
  virtual BossEntry* boss_entry() const { return nullptr; }
};

// A shake series by name, for callers that want the game's usual shakes.
struct ShakePreset {
  double offset = 100.0;  // pixels
  double percent = 0.6;   // strength added, 0 to 1
  double decay = 6.0;     // strength lost per second
  int count = 1;
  double delay = 0.1;  // seconds between shakes of a series
};

class EffectService {
 public:
  EffectService();

  // True while the blind layer is shown; the buff tick reads it for "blind_eye" buffs.
  bool blind_state = false;

  // The scene must be a node that is also an EffectScene; anything else is refused with a
  // log line and leaves no scene set.
  void setup(eng::Node* scene);
  // The scene set, while it lives.
  EffectScene* scene() const;

  void poison_effect(bool state);
  // The poison tint for `time` seconds.
  void time_poison_effect(double time);
  // Poison tints running now.
  int poison_count() const { return poison_count_; }
  void blind_effect(bool state);
  void hurt_effect();
  void camera_shake(double offset, double percent, double decay = 6.0);
  void camera_shakes(double offset, double percent, double decay = 6.0, int count = 3, double delay = 0.1);
  // The named series; false (and one log line) for an unknown name.
  bool camera_shake_preset(std::string_view name);
  static const std::vector<std::pair<std::string, ShakePreset>>& shake_presets();

  struct BossHp {
    eng::CanvasItem* info_node = nullptr;
    eng::ProgressBar* progress_bar = nullptr;
  };
  // Shows the name and a full bar; none without a scene or a boss panel. The boss keeps
  // the bar up to date itself.
  std::optional<BossHp> show_boss_hp(const std::string& name, double max_hp);
  void show_boss_entry(const std::string& boss_name, bool state = true);

  // A freed node counts as not registered.
  void register_node(const std::string& name, eng::Node* node);
  eng::Node* get_node(const std::string& name) const;
  CreamEffect* get_cream_effect() const;

 private:
  eng::Node* scene_node() const { return scene_.get(); }
  eng::Task<> poison_for(eng::SceneTree* tree, double time, uint64_t epoch);
  eng::Task<> shake_series(eng::SceneTree* tree, double offset, double percent, double decay, int count, double delay);

  eng::NodeRef<eng::Node> scene_;
  EffectScene* effects_ = nullptr;
  // Bumped by every setup, so a wait of an earlier scene does not count down this one's.
  uint64_t epoch_ = 0;
  int poison_count_ = 0;
  std::map<std::string, eng::NodeRef<eng::Node>> nodes_;
};

}  // namespace kel

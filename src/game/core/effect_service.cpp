/*
 * Forwards combat's requests for visual effects to whatever scene was last handed in, and keeps a
 * name-to-node table beside it. The effect calls fetch the scene through one guarded accessor, so
 * a call made before setup, or after the scene was freed, falls through without effect. Timed
 * tints and shake series run as coroutines started on the scene node and call the immediate
 * methods at each step. The tint count and the epoch are shared between setup and the waiting
 * tints.
 */
#include "game/core/effect_service.h"

#include "engine/anim/animation_player.h"
#include "engine/core/canvas_item.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/control.h"
#include "game/core/shaky_camera_2d.h"

namespace kel {

namespace {

constexpr const char* kCream = "cream_effect";

void play(eng::AnimationPlayer* player, const char* name) {
  if (player) player->play(name);
}

// Visibility is declared separately on canvas items and canvas layers, so both are tried; a node
// that is neither is left alone.
void set_shown(eng::Node* n, bool shown) {
  if (!n) return;
  if (eng::CanvasItem* ci = n->as_canvas_item()) {
    ci->set_visible(shown);
  } else if (eng::CanvasLayer* l = n->as_canvas_layer()) {
    l->set_visible(shown);
  }
}

}  // namespace

EffectService::EffectService() = default;

const std::vector<std::pair<std::string, ShakePreset>>& EffectService::shake_presets() {
  // A falling block or a pile driver: one hard knock (0.1 s, up to 100 px). A boss's bump:
  // four knocks 0.1 s apart, shaking without a gap for 0.4 s.
  static const std::vector<std::pair<std::string, ShakePreset>> presets = {
      {"drop", ShakePreset{100.0, 0.6, 6.0, 1, 0.1}},
      {"bump", ShakePreset{60.0, 1.0, 10.0, 4, 0.1}},
      {"hit", ShakePreset{24.0, 0.4, 8.0, 1, 0.1}},
  };
  return presets;
}

// Null detaches the current scene silently, while a node of the wrong type also detaches it but
// logs a warning.
void EffectService::setup(eng::Node* scene) {
  auto* effects = dynamic_cast<EffectScene*>(scene);
  if (scene && !effects) {
    eng::log_warning(eng::cat("screen effects: '", scene->name(), "' offers no screen effects; none are shown"));
  }
  ++epoch_;
  poison_count_ = 0;
  scene_ = effects ? eng::NodeRef<eng::Node>(scene) : eng::NodeRef<eng::Node>();
  effects_ = effects;
}

// The raw interface pointer does not track the node's lifetime, so it is handed out only while the
// node reference is still valid.
EffectScene* EffectService::scene() const { return scene_.valid() ? effects_ : nullptr; }

void EffectService::poison_effect(bool state) {
  if (EffectScene* s = scene()) play(s->effect_animation_player(), state ? "poison_start" : "poison_stop");
}

// Only the step from 0 to 1 starts the animation. Two 3-second tints begun at 0 s and 2 s count 1,
// 2, then 1 at 3 s and 0 at 5 s, where the stop animation plays.
void EffectService::time_poison_effect(double time) {
  eng::Node* node = scene_node();
  if (!node || !scene() || !node->tree()) return;
  if (poison_count_++ == 0) poison_effect(true);
  node->start(poison_for(node->tree(), time, epoch_));
}

eng::Task<> EffectService::poison_for(eng::SceneTree* tree, double time, uint64_t epoch) {
  co_await eng::tree_sleep(*tree, time, true);
  // A tint of a scene that was replaced meanwhile is no longer this scene's to end.
  if (epoch != epoch_ || poison_count_ <= 0) co_return;
  if (--poison_count_ == 0) poison_effect(false);
}

// Without a scene the flag keeps its old value; with a scene that has no blind layer it still
// changes.
void EffectService::blind_effect(bool state) {
  EffectScene* s = scene();
  if (!s) return;
  blind_state = state;
  set_shown(s->blind_effect_layer(), state);
}

void EffectService::hurt_effect() {
  if (EffectScene* s = scene()) play(s->effect_animation_player(), "hurt");
}

void EffectService::camera_shake(double offset, double percent, double decay) {
  EffectScene* s = scene();
  if (ShakyCamera2D* c = s ? s->camera() : nullptr) c->single_shake(offset, percent, decay);
}

void EffectService::camera_shakes(double offset, double percent, double decay, int count, double delay) {
  eng::Node* node = scene_node();
  if (!node || !scene() || !node->tree() || count <= 0) return;
  node->start(shake_series(node->tree(), offset, percent, decay, count, delay));
}

eng::Task<> EffectService::shake_series(eng::SceneTree* tree, double offset, double percent, double decay, int count,
                                         double delay) {
  for (int i = 0; i < count; ++i) {
    camera_shake(offset, percent, decay);
    co_await eng::tree_sleep(*tree, delay, true);
  }
}

bool EffectService::camera_shake_preset(std::string_view name) {
  for (const auto& [n, p] : shake_presets()) {
    if (n != name) continue;
    // A preset with a single knock needs no task, so its delay is not used.
    if (p.count <= 1) {
      camera_shake(p.offset, p.percent, p.decay);
    } else {
      camera_shakes(p.offset, p.percent, p.decay, p.count, p.delay);
    }
    return true;
  }
  eng::ui_warn_once(eng::cat("shake preset ", name), eng::cat("camera shake: no preset named \"", name, "\""));
  return false;
}

// The second argument is ignored because the bar holds a percentage. The bar in the result can be
// null even when the panel exists.
std::optional<EffectService::BossHp> EffectService::show_boss_hp(const std::string& name, double) {
  EffectScene* s = scene();
  if (!s || !s->boss_info()) return std::nullopt;
  if (eng::Label* l = s->boss_name()) l->set_text(name);
  eng::ProgressBar* bar = s->boss_hp_progress_bar();
  if (bar) bar->value = 100.0;
  return BossHp{s->boss_info(), bar};
}

void EffectService::show_boss_entry(const std::string& boss_name, bool state) {
  EffectScene* s = scene();
  BossEntry* banner = s ? s->boss_entry() : nullptr;
  if (!banner) return;
  banner->set_boss_name(boss_name);
  banner->set_banner_shown(state);
}

// Registering a name again replaces the earlier node.
void EffectService::register_node(const std::string& name, eng::Node* node) {
  nodes_[name] = eng::NodeRef<eng::Node>(node);
}

eng::Node* EffectService::get_node(const std::string& name) const {
  auto it = nodes_.find(name);
  return it == nodes_.end() ? nullptr : it->second.get();
}

// Null when the name is unregistered, its node was freed, or the node does not implement the cream
// interface.
CreamEffect* EffectService::get_cream_effect() const { return dynamic_cast<CreamEffect*>(get_node(kCream)); }

}  // namespace kel

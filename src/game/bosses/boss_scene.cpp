/*
 * Turns a BossSceneDef into a working boss: assemble_boss() builds the common enemy first, swaps
 * in a skeleton made for that boss, then adds the cameras, effect players, aim indicator and look
 * as children. The pointers to these parts are collected in a BossParts and handed to the boss at
 * the end, so code that reads boss_parts() depends on this having run.
 */
#include "game/bosses/boss_scene.h"

#include <map>

#include "engine/anim/animation_player.h"
#include "engine/anim/skeleton_library.h"
#include "engine/camera/virtual_camera_2d.h"
#include "engine/physics/collision_object_2d.h"
#include "engine/render/canvas.h"
#include "game/bosses/boss_look.h"
#include "game/combat/hitbox.h"

namespace kel {

namespace {

// The aim indicator: an arrow from the boss's centre, turned by the boss.
class Indicator : public eng::Node2D {
 public:
  Indicator() : eng::Node2D("Indicator") {}
  void _draw(eng::Canvas& c) override {
    const eng::Color col{1.0f, 0.2f, 0.2f, 0.8f};
    c.draw_line({0, 0}, {220, 0}, col, 8.0);
    const eng::Vec2 tip[] = {{250, 0}, {215, -22}, {215, 22}};
    c.draw_polygon(tip, col);
  }
};

// The boss's skeleton: the monster figure in the boss's colour, with the boss's
// animations (length, cue and events) in place of the monster's. One copy per boss id.
std::shared_ptr<const eng::SkeletonData> boss_skeleton(const BossSceneDef& def) {
  static std::map<std::int64_t, std::shared_ptr<const eng::SkeletonData>> cache;
  // A reference into the map, so filling it below fills the cache. The first definition for an id
  // wins: later calls with that id get the same skeleton, whatever their colours or animations. If
  // "monster" is not found the entry stays null and the next call tries again.
  std::shared_ptr<const eng::SkeletonData>& hit = cache[def.id];
  if (hit) return hit;
  std::shared_ptr<const eng::SkeletonData> src = eng::skeleton_library().find("monster");
  if (!src) return nullptr;
  auto copy = std::make_shared<eng::SkeletonData>(*src);
  copy->name = "boss/" + std::to_string(def.id);
  copy->color = def.style.fill;
  for (const BossAnim& a : def.anims) {
    eng::SkeletonAnimationData d;
    d.name = a.name;
    d.duration = eng::to_nanos(a.seconds);
    d.cue = a.cue;
    for (const auto& [n, t] : a.events) {
      eng::SkeletonEventData ev;
      ev.name = n;
      ev.time = eng::to_nanos(t);
      d.events.push_back(std::move(ev));
    }
    bool replaced = false;
    for (eng::SkeletonAnimationData& old : copy->animations) {
      if (old.name == a.name) {
        // Keeps the monster's bone movement under the boss's length, cue and events. The entry is
        // copied, not moved, because the loop goes on and may meet the same name again.
        d.bone_keys = old.bone_keys;
        old = d;
        replaced = true;
      }
    }
    if (!replaced) copy->animations.push_back(std::move(d));
  }
  hit = std::move(copy);
  return hit;
}

}  // namespace

std::vector<BossAnim> base_boss_anims() {
  return {{"appear", 1.2, {}, "grow"}, {"run", 0.6, {}, "bob"},  {"idle", 1.0, {}, "breathe"},
          {"die", 0.8, {}, "fall"},    {"hurt", 0.3, {}, "flash"}, {"angry", 0.6, {}, "pulse"}};
}

void assemble_boss(Boss& b, const BossSceneDef& def) {
  assemble_enemy(b, def.id, def.style, def.body);
  if (eng::SkeletonSprite* s = b.skeleton()) {
    if (auto data = boss_skeleton(def)) s->set_skeleton_data(std::move(data), "boss/" + std::to_string(def.id));
  }
  Boss::BossParts p;
  p.effect_animation = b.make_child<eng::AnimationPlayer>("EffectAnimation");
  // Boss code plays these by name, "rage_warning" when the rage locks and "rage" when it sets in,
  // so the names must match.
  p.effect_animation->create_animation("rage", 1.0);
  p.effect_animation->create_animation("rage_warning", 1.0);
  auto* ind = b.make_child<Indicator>();
  ind->set_position({0, -45});
  ind->set_visible(false);
  p.indicator = ind;
  p.indicator_animation = ind->make_child<eng::AnimationPlayer>("IndicatorAnimation");
  p.indicator_animation->create_animation("warning", def.warning_seconds);
  p.focus_camera = b.make_child<eng::VirtualCamera2D>("FocusCamera");
  p.focus_camera->set_follow_target(&b);
  // Both cameras start at priority 0; the boss raises one when it wants the view.
  p.focus_camera->set_priority(0);
  p.zoom_camera = b.make_child<eng::VirtualCamera2D>("ZoomCamera");
  p.zoom_camera->set_follow_target(&b);
  p.zoom_camera->set_zoom({1.4, 1.4});
  p.zoom_camera->set_priority(0);
  if (def.impact_radius > 0) {
    auto hit = std::make_unique<Hitbox>("ImpactHitbox", HitSide::enemy);
    hit->make_child<eng::CollisionShape2D>("Shape", eng::CircleShape2D{def.impact_radius});
    hit->set_position({0, -45});
    // Starts disabled, so touching the boss does no impact damage until something enables it.
    hit->set_disabled(true);
    p.impact_hitbox = b.add_child(std::move(hit));
  }
  auto* look = b.make_child<BossLook>(&b);
  // The ring lies 24 outside the figure: a style radius of 80 gives 104, and BossLook puts the
  // shield at 128.
  look->radius = def.style.radius + 24;
  b.set_boss_parts(p);
}

}  // namespace kel

// Floating texts over fighters: the damage an enemy or the hero took, or the name of a buff
// the hero received. A crowded stage asks for hundreds a second, so the battle scene's
// `EffectManager` keeps a pool of reusable `DamageLabel`s: at most 200 are made for world
// targets (texts over the hero do not count), at most 5 start per frame, and requests that
// find no label wait in an overflow queue of 200 (the oldest is lost when it is full). A
// label that finishes takes the oldest waiting request at once, played shorter the longer
// the queue still is, so a backlog drains quickly. Labels are reused, never freed, and
// nothing is allocated per text in the steady state.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/canvas_item.h"
#include "engine/core/clock.h"
#include "engine/core/handle.h"
#include "engine/core/signal.h"
#include "engine/ui/control.h"
#include "game/core/tools.h"

namespace kel {

// What a text needs of the fighter it shows over. Fighters that are not TextTargets show
// their texts at their aim point.
class TextTarget {
 public:
  virtual ~TextTarget() = default;
  // The global point above the fighter where texts start.
  virtual eng::Vec2 tips_pos() const = 0;
  // The node that texts shown on the hero follow (null: they stay where they start).
  virtual eng::Node2D* tips_anchor() const { return nullptr; }
};

// One floating text: drifts `DISTANCE` px away from where it starts, then fades, then
// reports that it finished and hides. It lives 1.5 times its duration after the frame it
// appears in.
class DamageLabel : public eng::Label {
 public:
  static constexpr double DISTANCE = 30.0;

  DamageLabel();
  eng::Signal<DamageLabel*> animation_finished;

  // Plays one text from the label's position. `spread` is handed over but not used.
  void shown(const std::string& value, double duration, double spread, eng::Color color);
  bool playing() const { return playing_; }
  // The drift's end point (for tests).
  eng::Vec2 drift_to() const { return to_; }

  std::string_view theme_kind() const override { return "DamageLabel"; }
  void _process(double delta) override;

 private:
  eng::Color color_;
  eng::Vec2 from_;
  eng::Vec2 to_;
  eng::Nanos elapsed_ = 0;
  eng::Nanos move_ = 0;
  eng::Nanos fade_ = 0;
  bool playing_ = false;
  bool first_frame_ = false;
};

class EffectManager : public eng::Node2D {
 public:
  static constexpr int MAX_FRAME_COUNT = 5;
  static constexpr int MAX_LABEL = 200;
  static constexpr size_t kStartQueue = 999;

  explicit EffectManager(std::string name = "EffectManager");

  double text_duration = 0.5;  // seconds, 0 to 2
  double spread = 180.0;
  // True from the end of a stage until the next level starts (the wave spawner's flag, set
  // by the battle scene); finishing labels do not take waiting requests meanwhile.
  std::function<bool()> timeuped;
  // Makes a label (the battle scene may give its own look).
  std::function<std::unique_ptr<DamageLabel>()> make_label;

  // Queues one text. A negative duration means `text_duration`.
  void display_text(std::string value, eng::Node* target, eng::Color color = eng::colors::white,
                    double duration = -1.0, bool on_player = false);

  int create_count() const { return create_count_; }
  size_t pool_size() const { return pool_.size(); }
  size_t overflow_count() const { return queue_.count(); }
  size_t waiting_count() const { return wait_to_show_.count(); }
  // Labels made so far, world and hero ones (never freed while the manager lives).
  size_t labels_made() const { return made_; }

  // Duration times weight, snapped to the nearest tenth of a second.
  static double weighted_duration(double duration, double weight);

  void _process(double delta) override;

 private:
  struct Request {
    std::string value;
    eng::NodeRef<eng::Node> target;
    eng::Color color;
    double duration = 0.0;
    bool on_player = false;
  };
  struct StartRecord {
    eng::NodeRef<DamageLabel> label;
    bool is_new = false;
    Request request;
  };

  DamageLabel* new_label();
  // False when the target was freed (the label is then hidden and free again).
  bool start_on(DamageLabel* label, const Request& r, double weight);
  void finished(DamageLabel* label);
  bool stage_over() const { return timeuped && timeuped(); }

  std::vector<eng::NodeRef<DamageLabel>> pool_;
  Queue<Request> queue_{static_cast<size_t>(MAX_LABEL)};
  Queue<StartRecord> wait_to_show_{kStartQueue};
  int create_count_ = 0;
  size_t made_ = 0;
};

}  // namespace kel

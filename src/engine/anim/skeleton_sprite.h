// The skeletal sprite stand-in: a Node2D that plays the animations of a skeleton entry
// (skeleton_library.h) on numbered tracks and draws a placeholder figure of its bones and
// slots. Real art can replace the drawing later; the timing, events, bones and skins the
// game relies on are already those of a skeletal runtime:
//
// - Tracks are independent. set_animation replaces a track's animation now;
//   add_animation queues one after it. Track 0 carries the base animation; higher tracks
//   layer attack, hurt or pose animations, and emptying one leaves the others running.
// - A track entry's time advances by delta x its time scale x the sprite's time scale.
//   Its animation_end() is the animation's length in seconds, whatever the time scales.
// - Each pass of an animation fires its events once, in time order (every event of every
//   track reaches animation_event with its name), then animation_completed; a looping
//   entry completes at the end of every pass. animation_ended comes when an entry leaves
//   its track (replaced, queued past, emptied or cleared); animation_interrupted before
//   it, when the entry is replaced or emptied before its first pass completed.
// - add_animation's delay: above 0 it is the time after the previous entry started; 0 or
//   less is added to the end of the previous entry (the end of its current pass when it
//   loops). On an empty track the delay is a wait before it starts.
// - Signals of one frame are emitted after all tracks advanced, in the order they happened.
// - Unknown asset or animation names warn once (per name) and do nothing.
//
// Facing is the node's horizontal scale: a negative x scale mirrors the figure, and bone
// positions asked in global space follow it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/skeleton_data.h"
#include "engine/core/canvas_item.h"

namespace eng {

class SkeletonSprite;

class TrackEntry {
 public:
  const std::string& animation_name() const { return name_; }
  int track_index() const { return track_; }
  bool loop() const { return loop_; }
  void set_loop(bool l) { loop_ = l; }
  double time_scale() const { return time_scale_; }
  void set_time_scale(double s) { time_scale_ = s < 0 ? 0 : s; }
  // Seconds since it started on its track (it keeps growing across loop passes).
  double track_time() const { return to_seconds(track_time_); }
  void set_track_time(double s) { track_time_ = to_nanos(s); }
  // Current entry: seconds still to wait before it starts. Queued entry: the previous
  // entry's track time at which it starts.
  double delay() const { return to_seconds(delay_); }
  double animation_start() const { return 0.0; }
  double animation_end() const { return to_seconds(duration_); }
  // The position inside the animation (within the current pass when looping).
  double animation_time() const { return to_seconds(animation_time_nanos()); }
  // At least one whole pass played (for an emptying entry: the mix is over).
  bool is_complete() const;
  int completed_loops() const { return loops_; }
  bool is_empty_animation() const { return empty_; }
  double mix_duration() const { return to_seconds(mix_); }
  // Still on its track, playing or queued.
  bool is_on_track() const { return on_track_; }

  Nanos animation_time_nanos() const;

 private:
  friend class SkeletonSprite;
  std::string name_;
  std::shared_ptr<const SkeletonData> data_;  // keeps anim_ valid
  const SkeletonAnimationData* anim_ = nullptr;
  std::shared_ptr<TrackEntry> next_;
  std::shared_ptr<TrackEntry> mixing_from_;
  Nanos duration_ = 0;
  Nanos track_time_ = 0;
  Nanos delay_ = 0;
  Nanos mix_ = 0;
  double time_scale_ = 1.0;
  int track_ = 0;
  int loops_ = 0;
  bool loop_ = false;
  bool empty_ = false;
  bool fresh_ = true;  // the next update includes the start point
  bool on_track_ = false;
};

using TrackEntryRef = std::shared_ptr<TrackEntry>;

// A bone of a live sprite, safe to keep: it turns invalid when the sprite is freed or
// shows another skeleton.
class BoneHandle {
 public:
  BoneHandle() = default;
  bool valid() const;
  explicit operator bool() const { return valid(); }
  std::string name() const;
  // In the sprite's own space (before its transform).
  Vec2 position() const;
  Vec2 global_position() const;
  double global_rotation() const;
  Transform2D global_transform() const;

 private:
  friend class SkeletonSprite;
  NodeRef<SkeletonSprite> sprite_;
  int index_ = -1;
  uint64_t data_gen_ = 0;
};

class SlotHandle {
 public:
  SlotHandle() = default;
  bool valid() const;
  explicit operator bool() const { return valid(); }
  std::string name() const;
  std::string bone_name() const;
  // The name of the attachment it shows, "" for none.
  std::string attachment_name() const;
  Vec2 global_position() const;
  Transform2D global_transform() const;

 private:
  friend class SkeletonSprite;
  NodeRef<SkeletonSprite> sprite_;
  int index_ = -1;
  uint64_t data_gen_ = 0;
};

enum class SkeletonUpdate { Process, Physics, Manual };

class SkeletonSprite : public Node2D {
 public:
  explicit SkeletonSprite(std::string name = {});
  ~SkeletonSprite() override;

  // --- data
  // Shows the library's entry for the asset name (with its fallbacks). An unknown name
  // warns once; the sprite is then empty and every call below is a no-op.
  bool set_skeleton_data_res(const std::string& asset);
  void set_skeleton_data(std::shared_ptr<const SkeletonData> data, const std::string& asset = {});
  const std::string& asset_name() const { return asset_; }
  const SkeletonData* skeleton_data() const { return data_.get(); }
  bool has_skeleton() const { return data_ != nullptr; }
  bool has_animation(const std::string& name) const;
  std::vector<std::string> get_animation_names() const;

  // --- tracks
  TrackEntryRef set_animation(int track, const std::string& name, bool loop = true);
  TrackEntryRef add_animation(int track, const std::string& name, bool loop = true, double delay = 0.0);
  // Fades the track's animation out over mix_duration, then leaves the track empty. With
  // no mix time the track is empty at once. The returned entry stands for the emptying.
  TrackEntryRef set_empty_animation(int track, double mix_duration = 0.0);
  TrackEntryRef add_empty_animation(int track, double mix_duration = 0.0, double delay = 0.0);
  void clear_track(int track);
  void clear_tracks();
  // The entry playing on a track, or null when the track is empty.
  TrackEntryRef get_current(int track) const;
  int track_count() const { return static_cast<int>(tracks_.size()); }

  double time_scale() const { return time_scale_; }
  void set_time_scale(double s) { time_scale_ = s < 0 ? 0 : s; }
  // Manual stops the automatic advance; advance() then moves it.
  SkeletonUpdate update_mode() const { return update_mode_; }
  void set_update_mode(SkeletonUpdate m) {
    update_mode_ = m;
    set_process_idle(false);  // a hook that has nothing to do goes idle on its next call
    set_physics_process_idle(false);
  }
  void advance(double delta);

  // --- bones and slots
  BoneHandle find_bone(const std::string& name) const;
  SlotHandle find_slot(const std::string& name) const;
  // A bone's transform in the sprite's own space, animation offsets included.
  Transform2D bone_transform(int bone) const;
  Vec2 bone_global_position(const std::string& name) const;
  // A bone driven from outside: its transform in the sprite's space is this one until
  // released; its child bones follow it.
  void set_bone_override(const std::string& name, Vec2 position, double rotation);
  void clear_bone_override(const std::string& name);

  // --- skins and attachments
  // The sprite's skin; attachments it lacks come from the data's default skin. Null
  // leaves only the default skin.
  void set_skin(std::shared_ptr<const Skin> skin);
  bool set_skin_by_name(const std::string& name);
  std::shared_ptr<const Skin> skin() const { return skin_; }
  std::shared_ptr<const Skin> find_skin(const std::string& name) const;
  // Shows the placeholder `placeholder` in the slot ("" shows nothing).
  bool set_attachment(const std::string& slot, const std::string& placeholder);
  std::string get_attachment_name(const std::string& slot) const;
  const AttachmentData* get_attachment(int slot) const;
  void set_slots_to_setup_pose();

  // --- look
  Color tint() const { return tint_; }
  void set_tint(Color c) { tint_ = c; }
  bool show_labels() const { return show_labels_; }
  void set_show_labels(bool s) { show_labels_ = s; }

  Signal<TrackEntryRef> animation_started;
  Signal<TrackEntryRef> animation_interrupted;
  Signal<TrackEntryRef> animation_completed;
  Signal<TrackEntryRef> animation_ended;
  Signal<TrackEntryRef, std::string> animation_event;

  // Subclasses (weapons are skeletal sprites) that override these call them too.
  void _process(double delta) override;
  void _physics_process(double delta) override;
  void _draw(Canvas& canvas) override;

  uint64_t data_generation() const { return data_gen_; }

 private:
  template <typename Handle>
  Handle make_handle(int i, const char* kind, const std::string& name) const;
  enum class Note { Start, Interrupt, End, Complete, Event };
  struct Pending {
    Note note;
    TrackEntryRef entry;
    std::string event;
  };

  TrackEntryRef make_entry(int track, const SkeletonAnimationData* anim, bool loop) const;
  bool valid_track(int track) const;
  TrackEntryRef& track_slot(int track);
  void drop_queue(const TrackEntryRef& e);
  // Moves the current entry off its track (interrupted unless cleared).
  void retire(const TrackEntryRef& e, bool interrupted);
  void begin(int track, const TrackEntryRef& e, Nanos overshoot);
  void play_entry(const TrackEntryRef& e, Nanos step);
  void update_track(int track, double delta);
  Nanos track_complete_time(const TrackEntry& e) const;
  void notify(Note n, const TrackEntryRef& e, std::string event = {});
  void drain();
  void ensure_pose() const;
  void warn_animation(const std::string& name) const;
  void draw_figure(Canvas& canvas) const;

  std::shared_ptr<const SkeletonData> data_;
  std::string asset_;
  std::vector<TrackEntryRef> tracks_;
  std::shared_ptr<const Skin> skin_;
  std::vector<std::string> slot_keys_;  // placeholder shown per slot
  struct Override {
    bool on = false;
    Vec2 position;
    double rotation = 0;
  };
  std::vector<Override> overrides_;
  mutable std::vector<Transform2D> pose_;
  mutable bool pose_dirty_ = true;
  std::vector<Pending> pending_;
  bool draining_ = false;
  std::shared_ptr<bool> life_ = std::make_shared<bool>(true);
  uint64_t data_gen_ = 0;
  double time_scale_ = 1.0;
  double flash_left_ = 0.0;
  SkeletonUpdate update_mode_ = SkeletonUpdate::Process;
  Color tint_ = colors::white;
  bool show_labels_ = false;
};

}  // namespace eng

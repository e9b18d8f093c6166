/*
 * Plays named animations on numbered tracks over a shared, read-only skeleton, then poses and
 * draws the resulting figure. Each frame advance() moves the entries' clocks and hands a track
 * over to its next queued entry, while signals are only collected as notes; drain() emits them
 * once the tracks are consistent, because listeners may call back in or free the sprite. Any
 * change to tracks or overrides marks the pose dirty, and ensure_pose() rebuilds it when a handle
 * or the drawing next asks. Swapping the skeleton data raises a generation number that makes older
 * bone and slot handles invalid.
 */
#include "engine/anim/skeleton_sprite.h"

#include <cmath>
#include <set>
#include <typeinfo>

#include "engine/anim/skeleton_library.h"
#include "engine/core/log.h"
#include "engine/render/canvas.h"

namespace eng {
namespace {

// Tracks above this are a caller's mistake, not a layer.
constexpr int kMaxTracks = 64;
// Passes of a looping entry handled in one frame before the rest is skipped.
constexpr int kMaxPassesPerFrame = 64;
// Queued entries that may start within one frame (zero-length chains).
constexpr int kMaxHandOvers = 16;
// How long a hurt flash lasts even when its track is emptied at once.
constexpr double kFlashSeconds = 0.2;

// Names already warned about, so a crowd of sprites logs each problem once.
bool first_warning(const std::string& key) {
  static std::set<std::string> warned;
  // insert() reports true just for a new key. Callers prefix keys with a kind such as "asset|" or
  // "anim|", so equal names of different kinds do not silence each other.
  return warned.insert(key).second;
}

Nanos scaled(double delta, double scale) { return to_nanos(delta * scale); }

struct Sample {
  bool has = false;
  Vec2 offset;
  double rotation = 0;
};

// The keys must be sorted by time, since the search finds the first key strictly after t. Before
// the first key and after the last one the nearest key is held. With several keys at one time the
// last of them counts from that time on, which makes a jump.
Sample sample_keys(const std::vector<BoneKey>& keys, Nanos t) {
  Sample s;
  if (keys.empty()) return s;
  s.has = true;
  auto it = std::upper_bound(keys.begin(), keys.end(), t, [](Nanos v, const BoneKey& k) { return v < k.time; });
  if (it == keys.begin()) {
    s.offset = it->offset;
    s.rotation = it->rotation;
    return s;
  }
  const BoneKey& a = *(it - 1);
  if (it == keys.end() || it->time == a.time) {
    s.offset = a.offset;
    s.rotation = a.rotation;
    return s;
  }
  // With keys at 0 and 100 and t = 25, f is 0.25, a quarter of the way from the earlier key to the
  // later one.
  double f = static_cast<double>(t - a.time) / static_cast<double>(it->time - a.time);
  s.offset = a.offset.lerp(it->offset, f);
  s.rotation = lerp(a.rotation, it->rotation, f);
  return s;
}

}  // namespace

// --- TrackEntry

Nanos TrackEntry::animation_time_nanos() const {
  // Also keeps the modulo below from dividing by zero. With a duration of 1000 and a track time of
  // 2500, a looping entry is at 500 and one that plays once stays at 1000.
  if (duration_ <= 0) return 0;
  return loop_ ? track_time_ % duration_ : std::min(track_time_, duration_);
}

// A looping entry counts as complete from the end of its first pass on, however often it repeats.
// An empty entry has no animation, so the length of its fade decides.
bool TrackEntry::is_complete() const { return empty_ ? track_time_ >= mix_ : track_time_ >= duration_; }

// --- handles

bool BoneHandle::valid() const {
  // The generation check matters even when the index is still in range: after a change of skeleton
  // the same index may mean another bone.
  SkeletonSprite* s = sprite_.get();
  return s && s->data_generation() == data_gen_ && s->skeleton_data() && index_ >= 0 &&
         index_ < static_cast<int>(s->skeleton_data()->bones.size());
}

std::string BoneHandle::name() const { return valid() ? sprite_->skeleton_data()->bones[index_].name : std::string{}; }

// Relative to the sprite, while the global_ variants also apply the sprite's own transform.
Vec2 BoneHandle::position() const { return valid() ? sprite_->bone_transform(index_).origin : Vec2{}; }

Transform2D BoneHandle::global_transform() const {
  if (!valid()) return {};
  return sprite_->get_global_transform() * sprite_->bone_transform(index_);
}

Vec2 BoneHandle::global_position() const { return global_transform().origin; }

double BoneHandle::global_rotation() const { return global_transform().rotation(); }

bool SlotHandle::valid() const {
  SkeletonSprite* s = sprite_.get();
  return s && s->data_generation() == data_gen_ && s->skeleton_data() && index_ >= 0 &&
         index_ < static_cast<int>(s->skeleton_data()->slots.size());
}

std::string SlotHandle::name() const { return valid() ? sprite_->skeleton_data()->slots[index_].name : std::string{}; }

std::string SlotHandle::bone_name() const {
  if (!valid()) return {};
  const SkeletonData* d = sprite_->skeleton_data();
  return d->bones[d->slots[index_].bone].name;
}

std::string SlotHandle::attachment_name() const {
  if (!valid()) return {};
  const AttachmentData* a = sprite_->get_attachment(index_);
  return a ? a->name : std::string{};
}

// This is the transform of the slot's bone; the offset of the attachment shown in the slot is not
// part of it.
Transform2D SlotHandle::global_transform() const {
  if (!valid()) return {};
  int bone = sprite_->skeleton_data()->slots[index_].bone;
  return sprite_->get_global_transform() * sprite_->bone_transform(bone);
}

Vec2 SlotHandle::global_position() const { return global_transform().origin; }

// --- SkeletonSprite: data

// It advances in frames unless told otherwise, so it starts off the physics walk; a
// subclass that overrides _physics_process for work of its own calls
// set_physics_process_idle(false).
SkeletonSprite::SkeletonSprite(std::string name) : Node2D(std::move(name)) { set_physics_process_idle(true); }

// drain() keeps a weak reference to this flag and reads it after each signal, which is how it
// notices that a listener destroyed the sprite.
SkeletonSprite::~SkeletonSprite() { *life_ = false; }

bool SkeletonSprite::set_skeleton_data_res(const std::string& asset) {
  std::shared_ptr<const SkeletonData> d = skeleton_library().find(asset);
  if (!d) {
    if (first_warning("asset|" + asset)) log_warning(cat("SkeletonSprite: no skeleton data for asset '", asset, "'"));
    // The sprite drops its old figure but keeps the requested asset name for warnings; without
    // data, draw_figure() shows the crossed-out circle.
    set_skeleton_data(nullptr, asset);
    return false;
  }
  set_skeleton_data(std::move(d), asset);
  return true;
}

// The old entries go without any signal, and notes not yet emitted are discarded with them.
// Everything indexed by bone or slot has to be rebuilt here, because the new skeleton may have
// other counts and another order.
void SkeletonSprite::set_skeleton_data(std::shared_ptr<const SkeletonData> data, const std::string& asset) {
  for (auto& t : tracks_) {
    if (!t) continue;
    drop_queue(t);
    if (t->mixing_from_) t->mixing_from_->on_track_ = false;
    t->on_track_ = false;
  }
  tracks_.clear();
  pending_.clear();
  data_ = std::move(data);
  asset_ = asset.empty() && data_ ? data_->name : asset;
  // Invalidates the handles given out for the previous data.
  ++data_gen_;
  skin_.reset();
  // One override per bone, so an index from find_bone() can be used on this vector without a
  // further check.
  overrides_.assign(data_ ? data_->bones.size() : 0, Override{});
  set_slots_to_setup_pose();
  pose_dirty_ = true;
}

bool SkeletonSprite::has_animation(const std::string& name) const { return data_ && data_->find_animation(name); }

std::vector<std::string> SkeletonSprite::get_animation_names() const {
  return data_ ? data_->animation_names() : std::vector<std::string>{};
}

void SkeletonSprite::warn_animation(const std::string& name) const {
  if (first_warning(cat("anim|", data_ ? data_->name : asset_, "|", name))) {
    log_warning(cat("SkeletonSprite '", this->name(), "': skeleton '", data_ ? data_->name : asset_,
                    "' has no animation '", name, "'"));
  }
}

// --- tracks

bool SkeletonSprite::valid_track(int track) const {
  // The upper limit also bounds the vector that track_slot() grows to reach the index.
  if (track >= 0 && track < kMaxTracks) return true;
  if (first_warning(cat("track|", track))) log_warning(cat("SkeletonSprite '", name(), "': no track ", track));
  return false;
}

// Growing may move the vector's storage, so a reference to a slot must not be kept across a call
// for a higher track.
TrackEntryRef& SkeletonSprite::track_slot(int track) {
  if (static_cast<int>(tracks_.size()) <= track) tracks_.resize(track + 1);
  return tracks_[track];
}

TrackEntryRef SkeletonSprite::make_entry(int track, const SkeletonAnimationData* anim, bool loop) const {
  auto e = std::make_shared<TrackEntry>();
  e->track_ = track;
  e->loop_ = loop;
  if (anim) {
    e->name_ = anim->name;
    // anim_ is a plain pointer found through this data, so the entry carries the data along with
    // it.
    e->data_ = data_;
    e->anim_ = anim;
    e->duration_ = anim->duration;
  } else {
    e->name_ = "<empty>";
    e->empty_ = true;
  }
  return e;
}

// Only queues. Code that is still relinking entries can call this without a listener seeing, or
// changing, a half-updated track.
void SkeletonSprite::notify(Note n, const TrackEntryRef& e, std::string event) {
  pending_.push_back(Pending{n, e, std::move(event)});
}

// Callers run this as their last step and touch no member afterwards, since the sprite may be gone
// when it returns.
void SkeletonSprite::drain() {
  // The running drain picks up what is added meanwhile; with nothing pending there is no
  // need to watch the sprite's life.
  if (draining_ || pending_.empty()) return;
  draining_ = true;
  std::weak_ptr<bool> life = life_;
  // Goes by index and reads the size anew each time, because listeners can append notes while the
  // loop runs.
  for (size_t i = 0; i < pending_.size(); ++i) {
    // A copy, as an append during the signal may reallocate the vector.
    Pending p = pending_[i];
    switch (p.note) {
      case Note::Start:
        animation_started.emit(p.entry);
        break;
      case Note::Interrupt:
        animation_interrupted.emit(p.entry);
        break;
      case Note::End:
        animation_ended.emit(p.entry);
        break;
      case Note::Complete:
        animation_completed.emit(p.entry);
        break;
      case Note::Event:
        animation_event.emit(p.entry, p.event);
        break;
    }
    auto alive = life.lock();
    if (!alive || !*alive) return;  // a listener freed the sprite
  }
  pending_.clear();
  draining_ = false;
}

// Queued entries have not started, so they leave without notes. Unlinking them one by one also
// keeps a long chain from being destroyed recursively through its next_ pointers.
void SkeletonSprite::drop_queue(const TrackEntryRef& e) {
  TrackEntryRef n = std::move(e->next_);
  e->next_.reset();
  while (n) {
    n->on_track_ = false;
    TrackEntryRef after = std::move(n->next_);
    n->next_.reset();
    n = std::move(after);
  }
}

// Ends an entry that leaves its track, along with the one it was fading out, whose End comes
// first. Interrupt is added just for an entry cut off before completion; a loop stopped in its
// second pass is already complete and reports End alone.
void SkeletonSprite::retire(const TrackEntryRef& e, bool interrupted) {
  if (TrackEntryRef from = std::move(e->mixing_from_)) {
    e->mixing_from_.reset();
    from->on_track_ = false;
    notify(Note::End, from);
  }
  e->on_track_ = false;
  if (e->empty_) return;  // the emptying itself reports nothing
  if (interrupted && !e->is_complete()) notify(Note::Interrupt, e);
  notify(Note::End, e);
}

// overshoot is the time by which the hand-over came late, and it is played at once so that a chain
// does not lose time at frame borders. With 0 the entry stays fresh, and its events at time 0 fire
// on the first update.
void SkeletonSprite::begin(int track, const TrackEntryRef& e, Nanos overshoot) {
  track_slot(track) = e;
  e->on_track_ = true;
  if (!e->empty_) {
    notify(Note::Start, e);
    if (e->anim_ && e->anim_->cue == "flash") flash_left_ = kFlashSeconds;
  }
  if (overshoot > 0) play_entry(e, overshoot);
}

TrackEntryRef SkeletonSprite::set_animation(int track, const std::string& name, bool loop) {
  if (!data_ || !valid_track(track)) return nullptr;
  const SkeletonAnimationData* anim = data_->find_animation(name);
  if (!anim) {
    warn_animation(name);
    return nullptr;
  }
  // The old entry is retired before the new one begins, so listeners receive Interrupt and End for
  // it ahead of the new Start.
  if (TrackEntryRef cur = track_slot(track)) {
    drop_queue(cur);
    retire(cur, true);
  }
  TrackEntryRef e = make_entry(track, anim, loop);
  begin(track, e, 0);
  pose_dirty_ = true;
  drain();
  return e;
}

// The track time at which the running pass ends, or the present time if the entry has nothing left
// to play. A loop of 400 that is at 900 gives 1200.
Nanos SkeletonSprite::track_complete_time(const TrackEntry& e) const {
  if (e.duration_ > 0) {
    if (e.loop_) return e.duration_ * (1 + e.track_time_ / e.duration_);
    if (e.track_time_ < e.duration_) return e.duration_;
  }
  return e.track_time_;
}

TrackEntryRef SkeletonSprite::add_animation(int track, const std::string& name, bool loop, double delay) {
  if (!data_ || !valid_track(track)) return nullptr;
  const SkeletonAnimationData* anim = data_->find_animation(name);
  if (!anim) {
    warn_animation(name);
    return nullptr;
  }
  TrackEntryRef e = make_entry(track, anim, loop);
  TrackEntryRef& slot = track_slot(track);
  if (!slot) {
    // With nothing to wait for, the entry becomes current at once, and update_track() counts its
    // delay down before it plays. In a queue the delay means something else: the track time of the
    // entry before it.
    e->delay_ = to_nanos(std::max(delay, 0.0));
    begin(track, e, 0);
    pose_dirty_ = true;
    drain();
    return e;
  }
  TrackEntry* last = slot.get();
  while (last->next_) last = last->next_.get();
  // Zero or a negative delay counts from the end of the previous entry's pass. Behind a one-second
  // entry that has not finished, -0.2 becomes 0.8, so the hand-over comes 0.2 seconds before the
  // end.
  if (delay <= 0) delay = std::max(delay + to_seconds(track_complete_time(*last)), 0.0);
  e->delay_ = to_nanos(delay);
  e->on_track_ = true;
  last->next_ = e;
  return e;
}

TrackEntryRef SkeletonSprite::set_empty_animation(int track, double mix_duration) {
  if (!valid_track(track)) return nullptr;
  TrackEntryRef e = make_entry(track, nullptr, false);
  e->mix_ = to_nanos(mix_duration);
  if (track >= static_cast<int>(tracks_.size()) || !tracks_[track]) return e;  // already empty
  TrackEntryRef cur = tracks_[track];
  drop_queue(cur);
  // Without a fade the track is emptied immediately, and the entry returned to the caller was
  // never on it.
  if (e->mix_ <= 0) {
    retire(cur, true);
    tracks_[track].reset();
  } else {
    // A second emptying during a fade takes over the animation being faded, not the empty entry,
    // so ensure_pose() still finds keys to blend.
    if (cur->empty_) {
      e->mixing_from_ = std::move(cur->mixing_from_);
      cur->mixing_from_.reset();
      cur->on_track_ = false;
    } else {
      // Interrupt is reported now, but End waits until the fade entry is retired, because the
      // animation still shapes the pose until then.
      if (!cur->is_complete()) notify(Note::Interrupt, cur);
      e->mixing_from_ = cur;
    }
    begin(track, e, 0);
  }
  pose_dirty_ = true;
  drain();
  return e;
}

TrackEntryRef SkeletonSprite::add_empty_animation(int track, double mix_duration, double delay) {
  if (!valid_track(track)) return nullptr;
  TrackEntryRef e = make_entry(track, nullptr, false);
  e->mix_ = to_nanos(mix_duration);
  // An empty track has nothing to fade out, so the entry is returned without being queued.
  if (track >= static_cast<int>(tracks_.size()) || !tracks_[track]) return e;
  TrackEntry* last = tracks_[track].get();
  while (last->next_) last = last->next_.get();
  if (delay <= 0) delay = std::max(delay + to_seconds(track_complete_time(*last)), 0.0);
  e->delay_ = to_nanos(delay);
  e->on_track_ = true;
  last->next_ = e;
  return e;
}

void SkeletonSprite::clear_track(int track) {
  if (track < 0 || track >= static_cast<int>(tracks_.size()) || !tracks_[track]) return;
  TrackEntryRef cur = std::move(tracks_[track]);
  tracks_[track].reset();
  drop_queue(cur);
  // Clearing on purpose reports End but no Interrupt, even in the middle of an animation.
  retire(cur, false);
  pose_dirty_ = true;
  drain();
}

void SkeletonSprite::clear_tracks() {
  for (int t = 0; t < static_cast<int>(tracks_.size()); ++t) {
    if (!tracks_[t]) continue;
    TrackEntryRef cur = std::move(tracks_[t]);
    tracks_[t].reset();
    drop_queue(cur);
    retire(cur, false);
  }
  pose_dirty_ = true;
  // Signals go out after the last track is emptied, so a listener to the first End does not find
  // other tracks still playing.
  drain();
}

// May also be an entry still waiting for its delay, or the empty entry of a running fade.
TrackEntryRef SkeletonSprite::get_current(int track) const {
  if (track < 0 || track >= static_cast<int>(tracks_.size())) return nullptr;
  return tracks_[track];
}

// Moves the entry's clock and queues the events and completions passed on the way. A step covers
// the times after the old position up to and including the new one; a fresh entry also includes
// its starting time, or events at 0 would be lost.
void SkeletonSprite::play_entry(const TrackEntryRef& e, Nanos step) {
  const bool include = e->fresh_;
  e->fresh_ = false;
  const Nanos old = e->track_time_;
  const Nanos now = old + step;
  e->track_time_ = now;
  if (e->empty_ || !e->anim_) return;
  const SkeletonAnimationData& a = *e->anim_;
  const Nanos d = e->duration_;
  auto fire = [&](Nanos from, Nanos to, bool inc) {
    for (const auto& ev : a.events) {
      if ((ev.time > from || (inc && ev.time == from)) && ev.time <= to) notify(Note::Event, e, ev.name);
    }
  };
  // A zero-length entry fires its events at 0 and completes on its first play alone, looping or
  // not.
  if (d == 0) {
    if (include) {
      fire(0, 0, true);
      ++e->loops_;
      notify(Note::Complete, e);
    }
    return;
  }
  if (!e->loop_) {
    // Past its end an entry that plays once has already reported its completion, and staying on
    // the track must not repeat it.
    if (old >= d && !include) return;
    fire(std::min(old, d), std::min(now, d), include);
    if (now >= d) {
      e->loops_ = 1;
      notify(Note::Complete, e);
    }
    return;
  }
  // For a duration of 1000, a step from 900 to 1150 fires the events in (900, 1000], reports
  // Complete, then fires those from 0 to 150 of the next pass.
  Nanos pass_start = (old / d) * d;
  Nanos local = old - pass_start;
  bool inc = include;
  for (int pass = 0; pass < kMaxPassesPerFrame; ++pass) {
    const Nanos pass_end = pass_start + d;
    if (now < pass_end) {
      fire(local, now - pass_start, inc);
      return;
    }
    fire(local, d, inc);
    ++e->loops_;
    notify(Note::Complete, e);
    pass_start = pass_end;
    local = 0;
    inc = true;  // the next pass begins with its events at 0
    // Landing exactly on the border fires the next pass's events at 0 right away. The following
    // update starts at local time 0 without including it, so they do not fire twice. After the
    // pass limit events are skipped, but the clock already has its final value.
    if (now == pass_start) {
      fire(0, 0, true);
      return;
    }
  }
}

void SkeletonSprite::update_track(int track, double delta) {
  // Played through the slot itself (play_entry only queues notes); the entry is held by a
  // copy only once a hand-over or the end of a fade may empty the slot.
  TrackEntry* e = tracks_[track].get();
  if (!e) return;
  Nanos step = scaled(delta, e->time_scale_ * time_scale_);
  if (e->delay_ > 0) {
    if (step < e->delay_) {
      e->delay_ -= step;
      return;
    }
    // Only what is left after the delay is played: a step of 50 against a remaining delay of 30
    // plays 20.
    step -= e->delay_;
    e->delay_ = 0;
  }
  // The fading animation keeps moving, but its clock is advanced directly, so it fires no more
  // events or completions.
  if (e->mixing_from_) e->mixing_from_->track_time_ += scaled(delta, e->mixing_from_->time_scale_ * time_scale_);
  play_entry(tracks_[track], step);
  if (!e->next_ && !(e->empty_ && e->track_time_ >= e->mix_)) return;
  TrackEntryRef cur = tracks_[track];
  for (int hop = 0; hop < kMaxHandOvers; ++hop) {
    TrackEntryRef next = cur->next_;
    if (!next) {
      if (cur->empty_ && cur->track_time_ >= cur->mix_) {
        // The fade is over: the track is empty now.
        retire(cur, false);
        tracks_[track].reset();
      }
      return;
    }
    if (cur->track_time_ < next->delay_) return;
    // If the current entry is at 1050 and the next was due at 1000, the next one starts 50 in.
    // That may already reach the entry queued behind it, hence the loop.
    const Nanos over = cur->track_time_ - next->delay_;
    next->delay_ = 0;
    cur->next_.reset();
    if (next->empty_ && next->mix_ > 0) {
      if (cur->empty_) {
        next->mixing_from_ = std::move(cur->mixing_from_);
        cur->mixing_from_.reset();
        cur->on_track_ = false;
      } else {
        // The outgoing animation stays alive as the fade's source, and its End follows when the
        // fade entry is retired.
        next->mixing_from_ = cur;
      }
    } else {
      retire(cur, false);
    }
    // An empty entry without a fade and with nothing behind it would have no effect, so the track
    // is emptied instead.
    if (next->empty_ && next->mix_ <= 0 && !next->next_) {
      next->on_track_ = false;
      tracks_[track].reset();
      return;
    }
    begin(track, next, over);
    cur = next;
  }
}

void SkeletonSprite::advance(double delta) {
  if (!data_) return;
  // The flash runs on the frame's own time and ignores the time scales of sprite and entry.
  flash_left_ = std::max(0.0, flash_left_ - delta);
  // update_track() emits nothing, so no listener can change the tracks while this loop walks them.
  for (int t = 0; t < static_cast<int>(tracks_.size()); ++t) update_track(t, delta);
  pose_dirty_ = true;
  drain();
}

// A hook of a kind the sprite does not advance in has nothing to do until the mode changes,
// unless a subclass runs it for its own work as well.
void SkeletonSprite::_process(double delta) {
  if (update_mode_ == SkeletonUpdate::Process) {
    advance(delta);
  } else if (typeid(*this) == typeid(SkeletonSprite)) {
    set_process_idle(true);
  }
}

void SkeletonSprite::_physics_process(double delta) {
  if (update_mode_ == SkeletonUpdate::Physics) {
    advance(delta);
  } else if (typeid(*this) == typeid(SkeletonSprite)) {
    set_physics_process_idle(true);
  }
}

// --- bones

void SkeletonSprite::ensure_pose() const {
  if (!pose_dirty_) return;
  pose_dirty_ = false;
  const size_t n = data_ ? data_->bones.size() : 0;
  pose_.assign(n, Transform2D{});
  for (size_t i = 0; i < n; ++i) {
    const SkeletonBoneData& b = data_->bones[i];
    Vec2 off;
    double rot = 0;
    // Tracks apply in rising order, and a higher one replaces the offset and rotation from below.
    // It does so just for bones it has keys for; the others keep what lower tracks gave them.
    for (const TrackEntryRef& e : tracks_) {
      if (!e) continue;
      if (e->empty_) {
        // A fading entry hands its offset back to the tracks below it.
        const TrackEntryRef& from = e->mixing_from_;
        if (!from || !from->anim_ || e->mix_ <= 0) continue;
        auto it = from->anim_->bone_keys.find(static_cast<int>(i));
        if (it == from->anim_->bone_keys.end()) continue;
        Sample s = sample_keys(it->second, from->animation_time_nanos());
        // The weight falls from 1 to 0 over the fade. At 50 of 200 it is 0.75: three quarters of
        // the fading animation and one quarter of the tracks below.
        double w = 1.0 - std::min(1.0, static_cast<double>(e->track_time_) / static_cast<double>(e->mix_));
        off = off.lerp(s.offset, w);
        rot = lerp(rot, s.rotation, w);
        continue;
      }
      if (e->delay_ > 0 || !e->anim_) continue;
      auto it = e->anim_->bone_keys.find(static_cast<int>(i));
      if (it == e->anim_->bone_keys.end()) continue;
      Sample s = sample_keys(it->second, e->animation_time_nanos());
      off = s.offset;
      rot = s.rotation;
    }
    if (i < overrides_.size() && overrides_[i].on) {
      // An override is relative to the sprite, not to the parent bone, and replaces the animated
      // value. Child bones still follow it, as they build on pose_.
      pose_[i] = Transform2D::make(overrides_[i].position, overrides_[i].rotation, {1, 1});
      continue;
    }
    Transform2D local = Transform2D::make(b.position + off, b.rotation + rot, {1, 1});
    // Parents must come before their children in the bone list, because pose_ is filled in that
    // order. A bone whose parent index is not lower than its own is placed like a root.
    pose_[i] = b.parent >= 0 && static_cast<size_t>(b.parent) < i ? pose_[b.parent] * local : local;
  }
}

Transform2D SkeletonSprite::bone_transform(int bone) const {
  ensure_pose();
  if (bone < 0 || bone >= static_cast<int>(pose_.size())) return {};
  return pose_[bone];
}

// A handle to bone or slot `i` of the current data; an unknown name warns once.
template <typename Handle>
Handle SkeletonSprite::make_handle(int i, const char* kind, const std::string& name) const {
  Handle h;
  if (i < 0) {
    if (first_warning(cat(kind, "|", data_->name, "|", name))) {
      log_warning(cat("SkeletonSprite '", this->name(), "': skeleton '", data_->name, "' has no ", kind, " '", name, "'"));
    }
    return h;
  }
  // The sprite is not changed here, but the handle stores a non-const reference, so constness is
  // cast away.
  h.sprite_ = NodeRef<SkeletonSprite>(const_cast<SkeletonSprite*>(this));
  h.index_ = i;
  h.data_gen_ = data_gen_;
  return h;
}

BoneHandle SkeletonSprite::find_bone(const std::string& name) const {
  if (!data_) return {};
  return make_handle<BoneHandle>(data_->find_bone(name), "bone", name);
}

SlotHandle SkeletonSprite::find_slot(const std::string& name) const {
  if (!data_) return {};
  return make_handle<SlotHandle>(data_->find_slot(name), "slot", name);
}

// Falls back to the sprite's own position without a warning when there is no skeleton or no such
// bone.
Vec2 SkeletonSprite::bone_global_position(const std::string& name) const {
  if (!data_) return global_position();
  int i = data_->find_bone(name);
  if (i < 0) return global_position();
  return to_global(bone_transform(i).origin);
}

// Stays in force over all animations until it is cleared or the skeleton data is set again.
void SkeletonSprite::set_bone_override(const std::string& name, Vec2 position, double rotation) {
  if (!data_) return;
  int i = data_->find_bone(name);
  if (i < 0) return;
  overrides_[i] = Override{true, position, rotation};
  pose_dirty_ = true;
}

void SkeletonSprite::clear_bone_override(const std::string& name) {
  if (!data_) return;
  int i = data_->find_bone(name);
  if (i < 0) return;
  overrides_[i].on = false;
  pose_dirty_ = true;
}

// --- skins

void SkeletonSprite::set_skin(std::shared_ptr<const Skin> skin) { skin_ = std::move(skin); }

bool SkeletonSprite::set_skin_by_name(const std::string& name) {
  std::shared_ptr<const Skin> s = find_skin(name);
  if (!s) return false;
  set_skin(std::move(s));
  return true;
}

std::shared_ptr<const Skin> SkeletonSprite::find_skin(const std::string& name) const {
  return data_ ? data_->find_skin(name) : nullptr;
}

bool SkeletonSprite::set_attachment(const std::string& slot, const std::string& placeholder) {
  if (!data_) return false;
  int i = data_->find_slot(slot);
  if (i < 0) return false;
  // Only the key is stored, unchecked. get_attachment() looks it up on each call, so a new skin
  // shows without touching the slots.
  slot_keys_[i] = placeholder;
  return true;
}

// The current skin is asked first and the default skin fills what it lacks, so a skin may define
// just the parts that differ. An empty key means the slot shows nothing.
const AttachmentData* SkeletonSprite::get_attachment(int slot) const {
  if (!data_ || slot < 0 || slot >= static_cast<int>(slot_keys_.size())) return nullptr;
  const std::string& key = slot_keys_[slot];
  if (key.empty()) return nullptr;
  const std::string& sname = data_->slots[slot].name;
  if (skin_) {
    if (const AttachmentData* a = skin_->get_attachment(sname, key)) return a;
  }
  if (std::shared_ptr<const Skin> def = data_->get_default_skin()) return def->get_attachment(sname, key);
  return nullptr;
}

std::string SkeletonSprite::get_attachment_name(const std::string& slot) const {
  if (!data_) return {};
  const AttachmentData* a = get_attachment(data_->find_slot(slot));
  return a ? a->name : std::string{};
}

// Keeps slot_keys_ parallel to the skeleton's slots: entry i is the key for slot i.
void SkeletonSprite::set_slots_to_setup_pose() {
  slot_keys_.clear();
  if (!data_) return;
  for (auto& s : data_->slots) slot_keys_.push_back(s.attachment);
}

// --- drawing

void SkeletonSprite::_draw(Canvas& canvas) { draw_figure(canvas); }

void SkeletonSprite::draw_figure(Canvas& canvas) const {
  const Transform2D base = canvas.transform();
  if (!data_) {
    // Nothing to show but that something is missing.
    Color c = Color::hex(0x808080) * tint_;
    canvas.draw_circle({0, -30}, 24, c);
    canvas.draw_line({-14, -44}, {14, -16}, colors::black, 3);
    canvas.draw_line({14, -44}, {-14, -16}, colors::black, 3);
    return;
  }
  ensure_pose();

  // The current animations show as a change of the whole figure.
  Transform2D cue;
  float flash = static_cast<float>(flash_left_ / kFlashSeconds);
  float alpha = 1.0f;
  for (const TrackEntryRef& e : tracks_) {
    if (!e || e->empty_ || !e->anim_ || e->delay_ > 0) continue;
    double f =
        e->duration_ > 0 ? static_cast<double>(e->animation_time_nanos()) / static_cast<double>(e->duration_) : 1.0;
    const std::string& kind = e->anim_->cue;
    if (kind == "pulse") {
      // Halfway through, sin(kPi * f) is 1, so the figure is 1.15 times its size and shifted by
      // -10 in x. At both ends it is back to normal, so the cue starts and stops without a jump.
      double s = 1.0 + 0.15 * std::sin(kPi * f);
      cue = cue * Transform2D::make({-10.0 * std::sin(kPi * f), 0}, 0, {s, s});
    } else if (kind == "flash") {
      flash = std::max(flash, 0.8f);
    } else if (kind == "fall") {
      cue = cue * Transform2D::make({}, -f * kPi / 2, {1, 1});
      alpha = std::min(alpha, static_cast<float>(1.0 - 0.5 * f));
    } else if (kind == "bob") {
      cue = cue * Transform2D::translation({0, -6.0 * std::abs(std::sin(kTau * f))});
    } else if (kind == "breathe") {
      cue = cue * Transform2D::make({}, 0, {1, 1 + 0.03 * std::sin(kTau * f)});
    } else if (kind == "grow") {
      // The lower limit keeps the scale from reaching zero at the start.
      double s = std::max(0.05, f);
      cue = cue * Transform2D::make({}, 0, {s, s});
    } else if (kind == "spin") {
      cue = cue * Transform2D::make({}, kTau * f, {1, 1});
    }
  }
  auto shade = [&](Color c) {
    // The order matters: the flash whitens the tinted color but keeps its alpha, and the fade-out
    // of "fall" is applied last.
    c = c * tint_;
    if (flash > 0) c = c.lerp(Color{1, 1, 1, c.a}, std::min(flash, 1.0f));
    c.a *= alpha;
    return c;
  };

  const Transform2D fig = base * cue;
  canvas.set_transform(fig);
  const Color bone_col = shade(data_->color * Color{0.45f, 0.45f, 0.45f, 1});
  for (size_t i = 0; i < data_->bones.size(); ++i) {
    int p = data_->bones[i].parent;
    if (p >= 0) canvas.draw_line(pose_[p].origin, pose_[i].origin, bone_col, 3);
  }
  // Slots are drawn in list order, so a later one covers an earlier one.
  for (size_t s = 0; s < data_->slots.size(); ++s) {
    const AttachmentData* a = get_attachment(static_cast<int>(s));
    if (!a || a->shape == "none") continue;
    canvas.set_transform(fig * pose_[data_->slots[s].bone]);
    Color c = shade(a->own_color ? a->color : data_->color);
    if (a->shape == "circle") {
      canvas.draw_circle(a->offset, a->radius, c);
      canvas.draw_circle_outline(a->offset, a->radius, bone_col, 2);
    } else {
      // The offset is the middle of the rectangle, as it is for the circle.
      Rect2 r(a->offset - a->size * 0.5, a->size);
      canvas.draw_rect(r, c);
      canvas.draw_rect_outline(r, bone_col, 2);
    }
  }

  if (show_labels_) {
    // Labels read the right way round even on a mirrored figure.
    const bool mirrored = base.x.x * base.y.y - base.y.x * base.x.y < 0;
    canvas.set_transform(base * Transform2D::make({}, 0, {mirrored ? -1.0 : 1.0, 1.0}));
    std::string label = asset_;
    char sep = ' ';
    for (const TrackEntryRef& e : tracks_) {
      if (!e || e->empty_) continue;
      label += sep + e->animation_name();
      sep = '+';
    }
    canvas.draw_text({0, 8}, label, 22, shade(colors::white), HAlign::center, VAlign::top);
  }
  // Hands the canvas back with the transform it came with, so later drawing is not affected by the
  // figure's.
  canvas.set_transform(base);
}

}  // namespace eng

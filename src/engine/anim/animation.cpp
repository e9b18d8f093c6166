/*
 * Keeps method keys in time order, finds those crossed by a stretch of playback, and sets property
 * values for a position. The two jobs are separate: collect_calls copies due functions out for the
 * caller to run, while apply_properties calls the setters itself. Both pass over tracks that are
 * disabled or whose target is gone.
 */
#include "engine/anim/animation.h"

#include "engine/core/node.h"

namespace eng {

void AnimationTrack::set_target(Node* n) {
  target_ = NodeRef<Node>(n);
  // Kept apart from the reference so that a freed target can be told from a track that never had
  // one, which always counts as alive.
  has_target_ = n != nullptr;
}

bool AnimationTrack::target_alive() const { return !has_target_ || target_.valid(); }

MethodTrack& MethodTrack::key(double time, std::function<void()> fn) {
  Nanos t = to_nanos(time);
  // upper_bound lands behind keys of the same time, which keeps them in the order they were added.
  auto it = std::upper_bound(keys_.begin(), keys_.end(), t, [](Nanos v, const Key& k) { return v < k.time; });
  keys_.insert(it, Key{t, std::move(fn)});
  return *this;
}

Animation::Animation(double length, LoopMode loop) : length_(to_nanos(length)), loop_(loop) {}

MethodTrack& Animation::add_method_track(Node* target) {
  auto t = std::make_unique<MethodTrack>();
  t->set_target(target);
  MethodTrack& ref = *t;
  tracks_.push_back(std::move(t));
  return ref;
}

Animation& Animation::method_key(double time, std::function<void()> fn) {
  MethodTrack* mt = nullptr;
  for (auto& t : tracks_) {
    if (t->is_method_track()) {
      mt = static_cast<MethodTrack*>(t.get());
      break;
    }
  }
  if (!mt) mt = &add_method_track();
  mt->key(time, std::move(fn));
  return *this;
}

void Animation::apply_properties(Nanos time) const {
  for (auto& t : tracks_) {
    if (t->is_method_track() || !t->enabled() || !t->target_alive()) continue;
    t->apply(time);
  }
}

void Animation::collect_calls(Nanos from, Nanos to, bool include_from, std::vector<DueCall>& out) const {
  const bool forward = to >= from;
  // The caller may gather several passes into one list, so just the part added here is sorted;
  // sorting it all would mix the passes.
  const size_t first = out.size();
  for (auto& t : tracks_) {
    if (!t->is_method_track() || !t->enabled() || !t->target_alive()) continue;
    for (const auto& k : static_cast<const MethodTrack&>(*t).keys()) {
      // Playing from 0.2 to 0.5 meets a key at 0.5, and the next stretch from 0.5 leaves it out.
      bool in = forward ? (k.time > from || (include_from && k.time == from)) && k.time <= to
                        : (k.time < from || (include_from && k.time == from)) && k.time >= to;
      if (in) out.push_back(DueCall{k.time, k.fn});
    }
  }
  // Across tracks by time; equal times keep track order (stable).
  std::stable_sort(
      out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
      [forward](const DueCall& a, const DueCall& b) { return forward ? a.time < b.time : a.time > b.time; });
}

std::vector<std::string> AnimationLibrary::animation_names() const {
  std::vector<std::string> v;
  v.reserve(anims_.size());
  for (auto& [k, _] : anims_) v.push_back(k);
  return v;
}

}  // namespace eng

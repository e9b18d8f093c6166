#include "engine/nav/navigation_agent_2d.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/nav/navigation_world.h"

namespace eng {
namespace {
// Room for the corners of a path round a few obstacles, so remade paths rarely allocate.
constexpr size_t kPathCorners = 8;
}  // namespace

NavigationAgent2D::NavigationAgent2D(std::string name) : Node(std::move(name)) {
  // Signals rather than the overridable hooks: subclasses override _enter_tree freely.
  tree_entered.connect([this] { on_enter_tree(); });
  tree_exiting.connect([this] { on_exit_tree(); });
}

NavigationAgent2D::~NavigationAgent2D() {
  if (world_) world_->remove_agent(this);
}

void NavigationAgent2D::on_enter_tree() {
  owner_chain_.build(parent());
  if (owner_chain_.empty()) {
    log_warning(cat("NavigationAgent2D '", name(),
                    "' is not the child of a 2D node: it has no place, so it is not avoided and does not avoid"));
  }
  NavigationWorld::of(*tree()).add_agent(this);
}

void NavigationAgent2D::on_exit_tree() {
  if (world_) world_->remove_agent(this);
  owner_chain_.clear();
  path_version_ = 0;  // another tree has another map
}

Vec2 NavigationAgent2D::owner_position() const {
  if (!owner_chain_.empty()) return owner_chain_.global_origin();
  const Node* p = parent();
  const CanvasItem* item = p ? p->as_canvas_item() : nullptr;
  return item ? item->get_global_transform().origin : Vec2{};
}

double NavigationAgent2D::checked(const char* what, double v, double lo) const {
  if (std::isfinite(v) && v >= lo) return v;
  log_error(cat("NavigationAgent2D '", name(), "': ", what, " ", v, " is not a finite number of at least ", lo,
                "; using ", lo));
  return lo;
}

void NavigationAgent2D::set_target_desired_distance(double px) {
  target_desired_distance_ = checked("target_desired_distance", px, 0.0);
}
void NavigationAgent2D::set_path_desired_distance(double px) {
  path_desired_distance_ = checked("path_desired_distance", px, 0.0);
}
void NavigationAgent2D::set_path_max_distance(double px) { path_max_distance_ = checked("path_max_distance", px, 0.0); }
void NavigationAgent2D::set_max_speed(double px_per_s) { max_speed_ = checked("max_speed", px_per_s, 0.0); }
void NavigationAgent2D::set_radius(double px) { radius_ = checked("radius", px, 0.0); }
void NavigationAgent2D::set_neighbor_distance(double px) {
  neighbor_distance_ = checked("neighbor_distance", px, 0.0);
}
void NavigationAgent2D::set_max_neighbors(int n) {
  max_neighbors_ = static_cast<int>(checked("max_neighbors", n, 0.0));
  if (max_neighbors_ > kMostNeighbors) {
    log_warning(cat("NavigationAgent2D '", name(), "': max_neighbors ", n, " is more than avoidance can use; using ",
                    kMostNeighbors));
    max_neighbors_ = kMostNeighbors;
  }
}
// A horizon of nothing would divide by zero: a hundredth of a second is as short as it gets.
void NavigationAgent2D::set_time_horizon(double seconds) { time_horizon_ = checked("time_horizon", seconds, 0.01); }

void NavigationAgent2D::set_receiver(const Node* node, SafeVelocityReceiver* receiver) {
  if (node && node != parent()) {
    log_error(cat("NavigationAgent2D '", name(), "': a velocity receiver must be the agent's parent; ignored"));
    return;
  }
  receiver_ = receiver;
}

void NavigationAgent2D::set_velocity(Vec2 v) {
  if (!std::isfinite(v.x) || !std::isfinite(v.y)) {
    log_error(cat("NavigationAgent2D '", name(), "': velocity (", v.x, ", ", v.y, ") is not finite; using zero"));
    v = {};
  }
  wanted_ = v;
}

void NavigationAgent2D::set_target_position(Vec2 p) {
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
    log_error(cat("NavigationAgent2D '", name(), "': target (", p.x, ", ", p.y, ") is not finite; ignored"));
    return;
  }
  target_ = p;
  has_target_ = true;
}

void NavigationAgent2D::update_path() {
  const Vec2 pos = owner_position();
  if (!has_target_) {
    path_.clear();
    index_ = 0;
    finished_ = true;
    return;
  }
  NavGrid* map = world_ ? &world_->map() : nullptr;
  const bool open = !map || !map->has_obstacles();
  const uint32_t version = map ? map->version() : 1;
  // Asked again with nothing changed (an owner asks both queries every tick).
  if (pos == updated_at_ && target_ == updated_for_ && version == path_version_) return;
  updated_at_ = pos;
  updated_for_ = target_;
  bool remake = path_version_ != version || path_.empty();
  if (!remake && open) {
    // Nothing can block: the path is the target, wherever it went.
    if (target_ != path_target_) {
      path_.assign(1, map ? map->clamp_point(target_) : target_);
      path_target_ = target_;
    }
  } else if (!remake && target_ != end_target_) {
    // The target moved: the end follows it while the last leg still sees where it went;
    // beyond a cell from where the path was made for, a blocked last leg remakes the path.
    end_target_ = target_;
    const Vec2 end = map->nearest_walkable(target_);
    const Vec2 leg = index_ + 1 == path_.size() ? leg_start_ : path_[path_.size() - 2];
    if (map->line_of_sight(leg, end)) {
      path_.back() = end;
      path_target_ = target_;
    } else if (target_.distance_to(path_target_) > map->region().cell_size) {
      remake = true;
    }
  }
  if (!remake && !open) {
    // Pushed off the current leg (by the crowd, a knockback): find the way again.
    const Vec2 a = leg_start_, b = path_[index_];
    const Vec2 ab = b - a;
    const double t = ab.length_squared() > 0.0 ? clamp((pos - a).dot(ab) / ab.length_squared(), 0.0, 1.0) : 0.0;
    if (pos.distance_to(a + ab * t) > path_max_distance_) remake = true;
  }
  if (remake) {
    path_.reserve(kPathCorners);
    if (map) {
      map->find_path(pos, target_, path_);
    } else {
      path_.assign(1, target_);
    }
    index_ = 0;
    leg_start_ = pos;
    path_target_ = end_target_ = target_;
    path_version_ = version;
  }
  if (path_.empty()) {
    // Nowhere to go (every cell blocked): stay.
    finished_ = true;
    return;
  }
  while (index_ + 1 < path_.size() && pos.distance_to(path_[index_]) <= path_desired_distance_) {
    leg_start_ = path_[index_];
    ++index_;
  }
  finished_ = index_ + 1 == path_.size() && pos.distance_to(path_.back()) <= target_desired_distance_;
}

bool NavigationAgent2D::is_navigation_finished() {
  update_path();
  return finished_;
}

Vec2 NavigationAgent2D::get_next_path_position() {
  update_path();
  return path_.empty() ? owner_position() : path_[index_];
}

bool NavigationAgent2D::is_target_reachable() {
  update_path();
  return has_target_ && !path_.empty() && path_.back().distance_to(target_) <= target_desired_distance_;
}

double NavigationAgent2D::distance_to_target() const { return owner_position().distance_to(target_); }

}  // namespace eng

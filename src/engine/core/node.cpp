/*
 * Keeps the node hierarchy: sibling names, child places, owners, groups and the counts of nodes
 * that want processing in each branch. Attaching a child settles its name, place, counts and
 * process mode first; then the branch enters the tree parent first and becomes ready children
 * first. Removal runs the exit callbacks while the child is still linked, and only then detaches
 * it. Callbacks may change the hierarchy midway, so the code looks again after them instead of
 * relying on earlier positions.
 */
#include "engine/core/node.h"

#include <algorithm>
#include <cstring>

#include "engine/core/log.h"
#include "engine/core/message_queue.h"
#include "engine/core/scene_tree.h"
#include "engine/core/tween.h"

namespace eng {

namespace detail {
bool node_alive(const NodeRef<Node>& ref) { return ref.valid(); }
uint64_t next_connection_id() {
  static uint64_t id = 0;
  return ++id;
}
}  // namespace detail

Node::Node(std::string name) : name_(std::move(name)) { slot_ = detail::slots().acquire(this, &generation_); }

Node::~Node() {
  // From here on every handle to this node reads null, so nothing reaches a half-destroyed
  // object through a signal or a deferred call.
  detail::slots().release(slot_);
  // Nodes are freed out of the tree; the root goes with its tree. Should one go while in a
  // tree, its entries on the walk lists must not be read again.
  if (tree_ && walk_entries_) tree_->walker_left(this);
  // Suspended coroutines go first: their awaiters unhook from timers and signals.
  std::vector<std::coroutine_handle<>> tasks;
  // Emptied before any frame is destroyed, so what their destructors do can not disturb the list
  // being walked.
  tasks.swap(tasks_);
  for (auto h : tasks) h.destroy();
  while (!children_.empty()) {
    // Taken off the list and unlinked before it dies, so a dying child has no way back to this
    // half-destroyed parent.
    std::unique_ptr<Node> c = std::move(children_.back());
    children_.pop_back();
    if (!c) continue;  // a place a removal left
    c->parent_ = nullptr;
    c.reset();
  }
}

void Node::set_name(std::string name) {
  if (name == name_) return;
  Node* scene = owner_.get();
  // The owner's table is keyed by name, so the entry goes under the old name and comes back under
  // the new one.
  if (unique_name_ && scene) scene->unique_names_.erase(name_);
  if (parent_) {
    // The node's own old name still counts as taken here: A2 renamed to A beside a sibling A
    // becomes A3, if that is free.
    std::string fresh = parent_->unique_child_name(name);
    if (parent_->child_names_) parent_->index_child_name(name_, false);
    name_ = std::move(fresh);
    if (parent_->child_names_) parent_->index_child_name(name_, true);
  } else {
    name_ = std::move(name);
  }
  if (unique_name_ && scene) scene->unique_names_[name_] = ref();
  renamed.emit();
}

namespace {
// Below this many places a scan of the children finds a name; the named child that reaches it gets
// the count map built.
constexpr size_t kNameIndexFrom = 32;
}

bool Node::child_name_taken(const std::string& name) const {
  if (child_names_) return child_names_->count(name) > 0;
  for (auto& c : children_) {
    if (c && c->name_ == name) return true;
  }
  return false;
}

void Node::index_child_name(const std::string& name, bool add) {
  // Unnamed children are not made unique, so they are not counted.
  if (name.empty()) return;
  if (!child_names_) {
    if (children_.size() < kNameIndexFrom) return;
    child_names_ = std::make_unique<std::unordered_map<std::string, int>>();
    for (auto& c : children_) {
      if (c && !c->name_.empty()) ++(*child_names_)[c->name_];
    }
    return;  // the new state is already counted
  }
  if (add) {
    ++(*child_names_)[name];
  } else if (auto it = child_names_->find(name); it != child_names_->end() && --it->second <= 0) {
    child_names_->erase(it);
    name_freed(name);
  }
}

void Node::name_freed(const std::string& name) {
  if (!number_hints_ || number_hints_->empty()) return;
  // "Bullet12" may be twin 12 of "Bullet" or twin 2 of "Bullet1": lower both hints.
  size_t digits = name.size();
  while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9') --digits;
  // For "Bullet12" the digits start at 6, so the cuts are "Bullet" with 12 and "Bullet1" with 2.
  // At most nine digits are read, which keeps stoi within an int.
  for (size_t at = std::max(digits, name.size() > 9 ? name.size() - 9 : size_t{0}); at < name.size(); ++at) {
    if (name[at] == '0' || at == 0) continue;  // twins are numbered without leading zeros
    auto it = number_hints_->find(name.substr(0, at));
    if (it == number_hints_->end()) continue;
    const int number = std::stoi(name.substr(at));
    if (number >= 2 && number < it->second) it->second = number;
  }
}

// Numbers a taken name from 2 upward. The hint keeps a busy parent from trying every twin again:
// with Bullet, Bullet2 and Bullet3 taken, the search ends at Bullet4 and the next one starts at 4.
// When Bullet2 goes, name_freed() lowers the hint to 2.
std::string Node::unique_child_name(const std::string& wanted) const {
  if (wanted.empty() || !child_name_taken(wanted)) return wanted;
  int* hint = nullptr;
  if (child_names_) {
    if (!number_hints_) number_hints_ = std::make_unique<std::unordered_map<std::string, int>>();
    hint = &number_hints_->try_emplace(wanted, 2).first->second;
  }
  for (int i = hint ? *hint : 2;; ++i) {
    std::string candidate = wanted + std::to_string(i);
    if (!child_name_taken(candidate)) {
      if (hint) *hint = i;  // every twin below it is taken
      return candidate;
    }
  }
}

void Node::add_child_node(std::unique_ptr<Node> child) {
  if (!child) return;
  if (child->parent_) {
    log_error(cat("add_child: node '", child->name_, "' already has a parent"));
    return;
  }
  // Named before it joins the list, or it would clash with itself.
  child->name_ = unique_child_name(child->name_);
  child->parent_ = this;
  child->index_ = static_cast<uint32_t>(children_.size());
  Node* raw = child.get();
  children_.push_back(std::move(child));
  index_child_name(raw->name_, true);
  // The child brings the counts of its whole branch, which are added to this node and all its
  // ancestors.
  for (int k : {kProcessWalk, kPhysicsWalk}) {
    if (raw->walkers_[k]) count_walkers(k, static_cast<int>(raw->walkers_[k]));
  }
  raw->resolve_process_mode();
  raw->parent_changed();
  children_changed();
  if (tree_) {
    tree_->structure_changed(raw, true);
    // The whole branch enters before any of it becomes ready, so _ready can rely on the nodes
    // below being in the tree.
    raw->propagate_enter_tree(tree_);
    raw->propagate_ready();
  }
}

// The caller owns the result, and dropping it frees the child. Null comes back for a node that is
// not a child of this one, and when an exit callback has already taken it away.
std::unique_ptr<Node> Node::remove_child(Node* child) {
  if (!child || child->parent_ != this) return nullptr;
  size_t at = position_of(child);
  if (tree_ && child->tree_) {
    child_exiting_tree.emit(child);
    child->propagate_exit_tree();
  }
  // Exit callbacks may have reordered the children, or taken this one away (and freed it).
  if (at >= children_.size() || children_[at].get() != child) {
    auto it = std::find_if(children_.begin(), children_.end(), [child](const auto& c) { return c.get() == child; });
    if (it == children_.end()) return nullptr;
    at = static_cast<size_t>(it - children_.begin());
  }
  std::unique_ptr<Node> out = std::move(children_[at]);
  if (at + 1 == children_.size()) {
    children_.pop_back();
    // Empty places now at the end go too, so the last place always holds a child.
    while (child_holes_ && !children_.back()) {
      children_.pop_back();
      --child_holes_;
    }
  } else if (tree_) {
    // The place stays empty until the end of the frame (or the next look at the children):
    // a busy layer loses many children a frame, and erasing each would move every later
    // sibling. The siblings keep their places, so their kept indices hold.
    if (child_holes_++ == 0) tree_->holes_left(this);
    // Closed early once holes are many and the majority: 40 holes in 70 places are closed, 40 in
    // 90 wait.
    if (child_holes_ > 32 && child_holes_ * 2 > children_.size()) close_child_holes();
  } else {
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(at));
  }
  // Asked only when the map exists, since the call could otherwise build one.
  if (child_names_) index_child_name(out->name_, false);
  for (int k : {kProcessWalk, kPhysicsWalk}) {
    if (out->walkers_[k]) count_walkers(k, -static_cast<int>(out->walkers_[k]));
  }
  out->parent_ = nullptr;
  // With the parent link cut, an inheriting node falls back to Inherit and its inheriting children
  // follow.
  out->resolve_process_mode();
  out->parent_changed();
  children_changed();
  if (tree_) tree_->structure_changed(out.get(), false);
  return out;
}

void Node::move_child(Node* child, int to_index) {
  if (!child || child->parent_ != this) return;
  // The renumbering below reads every place, so none may be empty.
  if (child_holes_) close_child_holes();
  const size_t from = position_of(child);
  std::unique_ptr<Node> c = std::move(children_[from]);
  children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(from));
  int n = static_cast<int>(children_.size());
  // Negative places count from the end, with the child already taken out: of four children three
  // remain, so -1 becomes 3, the last place.
  if (to_index < 0) to_index += n + 1;
  to_index = clamp(to_index, 0, n);
  Node* raw = c.get();
  children_.insert(children_.begin() + to_index, std::move(c));
  // Places ahead of both the old and the new one have not changed.
  renumber_children(std::min(from, static_cast<size_t>(to_index)));
  children_changed();
  if (tree_) tree_->structure_changed(raw, true);
}

// Holes are closed first so that i counts real children. Negative values count from the end, -1
// being the last; out of range gives null.
Node* Node::child(int i) const {
  if (child_holes_) close_child_holes();
  if (i < 0) i += child_count();
  if (i < 0 || i >= child_count()) return nullptr;
  return children_[static_cast<size_t>(i)].get();
}

// An erase does not renumber the later siblings, so a kept index may be too high but not too low.
// A child kept as 5 that lost two earlier siblings is found at 3 after two steps down, and the
// index is corrected. The child must be in the list.
size_t Node::position_of(const Node* child) const {
  // The child is here, at or before its kept place (see index_).
  size_t i = std::min<size_t>(child->index_, children_.size() - 1);
  while (i > 0 && children_[i].get() != child) --i;
  child->index_ = static_cast<uint32_t>(i);
  return i;
}

void Node::renumber_children(size_t from) {
  for (size_t i = from; i < children_.size(); ++i) children_[i]->index_ = static_cast<uint32_t>(i);
}

// Keeps the order: A, hole, B, hole, C becomes A, B, C with B at 1 and C at 2.
void Node::close_child_holes() const {
  // Nodes are never made const, so dropping the empty places of a const one is sound.
  auto& kids = const_cast<Node*>(this)->children_;
  size_t first = 0;
  while (first < kids.size() && kids[first]) ++first;
  size_t kept = first;
  for (size_t i = first; i < kids.size(); ++i) {
    if (!kids[i]) continue;
    kids[i]->index_ = static_cast<uint32_t>(kept);
    kids[kept++] = std::move(kids[i]);
  }
  kids.resize(kept);
  child_holes_ = 0;
}

// A node is not its own ancestor, and null gives false.
bool Node::is_ancestor_of(const Node* n) const {
  for (const Node* p = n ? n->parent_ : nullptr; p; p = p->parent_) {
    if (p == this) return true;
  }
  return false;
}

Node* Node::scene_owner_for_lookup() const { return owner_.get(); }

// Walks the path part by part from this node, or from the root for a leading slash, which needs a
// tree. An empty path gives the node itself; a part that is not found gives null.
Node* Node::get_node(std::string_view path) const {
  const Node* cur = this;
  if (path.starts_with("/")) {
    if (!tree_) return nullptr;
    cur = tree_->root();
    path.remove_prefix(1);
    if (path.starts_with("root")) {
      path.remove_prefix(4);
      if (path.starts_with("/")) path.remove_prefix(1);
    }
  }
  while (!path.empty() && cur) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Empty parts and dots stay where they are, so "A//./B" equals "A/B".
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // Going above the topmost node gives null, which ends the loop.
      cur = cur->parent_;
      continue;
    }
    if (part.starts_with("%")) {
      std::string key(part.substr(1));
      const Node* found = nullptr;
      // The node reached so far is asked first as a scene of its own, then the scene that owns it.
      // An entry whose node was freed is passed over.
      for (const Node* scene : {cur, static_cast<const Node*>(cur->scene_owner_for_lookup())}) {
        if (!scene) continue;
        auto it = scene->unique_names_.find(key);
        if (it != scene->unique_names_.end() && it->second.valid()) {
          found = it->second.get();
          break;
        }
      }
      cur = found;
      continue;
    }
    const Node* next = nullptr;
    for (auto& c : cur->children_) {
      if (c && c->name_ == part) {
        next = c.get();
        break;
      }
    }
    cur = next;
  }
  return const_cast<Node*>(cur);
}

Node* Node::find_child(std::string_view name, bool recursive) const {
  for (auto& c : children()) {
    if (c->name_ == name) return c.get();
  }
  // Direct children are all checked before any branch, so a near match wins over a deeper one in
  // an earlier sibling.
  if (recursive) {
    for (auto& c : children()) {
      if (Node* n = c->find_child(name, true)) return n;
    }
  }
  return nullptr;
}

void Node::set_owner(Node* owner) {
  Node* old = owner_.get();
  // The old owner must forget the name, or its % lookups would still find this node.
  if (old && unique_name_) old->unique_names_.erase(name_);
  owner_ = NodeRef<Node>(owner);
  if (owner && unique_name_) owner->unique_names_[name_] = ref();
}

void Node::set_unique_name_in_owner(bool unique) {
  Node* scene = owner_.get();
  if (unique == unique_name_) return;
  if (scene && unique_name_) scene->unique_names_.erase(name_);
  unique_name_ = unique;
  if (scene && unique_name_) scene->unique_names_[name_] = ref();
}

void Node::add_to_group(const std::string& group) {
  // Listed once per group, so one removal is enough to leave it.
  if (is_in_group(group)) return;
  groups_.push_back(group);
  // Outside a tree the name is only kept; propagate_enter_tree() registers it later.
  if (tree_) tree_->register_group(this, group);
}

void Node::remove_from_group(const std::string& group) {
  auto it = std::find(groups_.begin(), groups_.end(), group);
  if (it == groups_.end()) return;
  groups_.erase(it);
  if (tree_) tree_->unregister_group(this, group);
}

bool Node::is_in_group(std::string_view group) const {
  // Hit checks ask this of every box they meet: lengths first, and the bytes compared
  // only for a name of the same length.
  const size_t n = group.size();
  for (const std::string& g : groups_) {
    // The n == 0 test keeps memcmp away from the null pointer an empty view may carry.
    if (g.size() == n && (n == 0 || std::memcmp(g.data(), group.data(), n) == 0)) return true;
  }
  return false;
}

void Node::resolve_process_mode() {
  const ProcessMode m =
      process_mode_ != ProcessMode::Inherit ? process_mode_ : (parent_ ? parent_->effective_mode_ : ProcessMode::Inherit);
  // Inheriting children already hold this mode, so an unchanged result ends the descent.
  if (m == effective_mode_) return;
  effective_mode_ = m;
  for (auto& c : children_) {
    if (c && c->process_mode_ == ProcessMode::Inherit) c->resolve_process_mode();
  }
}

void Node::set_process_mode(ProcessMode m) {
  if (m == process_mode_) return;
  process_mode_ = m;
  resolve_process_mode();
}

// Keeps walkers_[kind] equal to the number of nodes in a branch, its top included, that walk for
// that kind. Every ancestor must be adjusted together, since attaching and detaching move the
// whole count at once.
void Node::count_walkers(int kind, int by) {
  for (Node* n = this; n; n = n->parent_) n->walkers_[kind] = static_cast<uint32_t>(static_cast<int>(n->walkers_[kind]) + by);
  if (tree_) tree_->walk_changed();
}

void Node::set_walk_flag(int kind, bool on) {
  // The flag alone does not decide: a dropped or idle hook also keeps a node off the walk, so the
  // outcome is compared before and after.
  const bool was = walks(kind);
  (kind == kProcessWalk ? process_ : physics_process_) = on;
  if (walks(kind) != was) walk_switched(kind, was);
}

void Node::walk_switched(int kind, bool was) {
  count_walkers(kind, was ? -1 : 1);
  if (!tree_) return;
  if (was) {
    tree_->walk_flag_off(this, kind);
  } else {
    tree_->walk_flag_on(this, kind);
  }
}

void Node::drop_hook(int kind) {
  const bool was = walks(kind);
  // Dropped and idle are separate bits: for kind 1 dropping sets 2 and idling sets 8. Waking an
  // idle hook therefore does not bring back a dropped one.
  no_hook_ |= static_cast<uint8_t>(1 << kind);
  if (was) walk_switched(kind, was);
}

void Node::set_hook_idle(int kind, bool idle) {
  const bool was = walks(kind);
  const auto bit = static_cast<uint8_t>(4 << kind);
  no_hook_ = idle ? (no_hook_ | bit) : (no_hook_ & ~bit);
  if (walks(kind) != was) walk_switched(kind, was);
}

// Reaching this empty base hook shows there is nothing to run, so the node leaves the walk after
// one call. An override that calls it drops its own hook too.
void Node::_process(double) { drop_hook(kProcessWalk); }
void Node::_physics_process(double) { drop_hook(kPhysicsWalk); }

bool Node::can_process() const {
  if (!tree_) return false;
  switch (effective_mode_) {
    case ProcessMode::Disabled: return false;
    case ProcessMode::Always: return true;
    case ProcessMode::WhenPaused: return tree_->is_paused();
    // Inherit is left only when no ancestor chose a mode, and then counts as pausable.
    case ProcessMode::Inherit:
    case ProcessMode::Pausable: return !tree_->is_paused();
  }
  return true;
}

void Node::queue_free() {
  if (queued_free_) return;
  queued_free_ = true;
  if (tree_) {
    tree_->queue_delete(this);
    return;
  }
  // Outside any tree: freed from its parent at the end of the frame.
  NodeRef<Node> me = ref();
  // Holds a handle, not a pointer, because the node may be freed before the queue is flushed.
  message_queue().post([me] {
    Node* n = me.get();
    if (!n) return;
    if (Node* p = n->parent()) {
      p->remove_child(n).reset();
    } else {
      log_warning(cat("queue_free: '", n->name(), "' has no parent to free it; its owner keeps it"));
    }
  });
}

void Node::call_deferred(std::function<void()> fn) {
  NodeRef<Node> me = ref();
  message_queue().post([me, fn = std::move(fn)] {
    // The call is dropped if the node was freed in the meantime.
    if (me.valid()) fn();
  });
}

// Takes over the coroutine and runs it to its first suspension. Owner and list entry are set
// before the resume, because the task may finish inside it and be destroyed by task_finished();
// the handle must not be used afterwards.
void Node::start(Task<void> task) {
  auto h = task.release();
  if (!h) return;
  h.promise().owner = this;
  tasks_.push_back(h);
  h.resume();
}

void Node::task_finished(std::coroutine_handle<> h) {
  auto it = std::find(tasks_.begin(), tasks_.end(), h);
  // Off the list before it is destroyed, or the node's destructor would destroy it again.
  if (it != tasks_.end()) tasks_.erase(it);
  h.destroy();
}

std::shared_ptr<Tween> Node::create_tween() {
  SceneTree* t = tree_ ? tree_ : SceneTree::current();
  if (!t) {
    log_error(cat("create_tween: '", name_, "' is not in a scene tree"));
    // A killed tween instead of null lets callers use the result without a check.
    auto dead = std::make_shared<Tween>();
    dead->kill();
    return dead;
  }
  auto tw = t->create_tween();
  tw->bind_node(this);
  return tw;
}

void Node::set_tree_as_root(SceneTree* tree) {
  tree_ = tree;
  depth_ = 1;
  // Marked as done, so propagate_ready() does not call _ready on the root.
  ready_done_ = true;
}

void Node::propagate_enter_tree(SceneTree* tree) {
  if (tree_ == tree) return;
  tree_ = tree;
  if (!tree->walk_left_.empty()) tree->walker_returned(this);
  depth_ = parent_ ? parent_->depth_ + 1 : 1;
  // Records the walk under way, or 0 when there is none, so a node added in the middle of a walk
  // can be told apart.
  entered_walk_ = tree->walking_ ? tree->walk_serial_ : 0;
  for (auto& g : groups_) tree->register_group(this, g);
  _enter_tree();
  tree_entered.emit();
  if (parent_) parent_->child_entered_tree.emit(this);
  if (child_holes_) close_child_holes();
  // Goes by index because callbacks may add or remove children. The checks stop the descent if
  // this node left the tree and skip children that a callback already brought in.
  for (size_t i = 0; i < children_.size(); ++i) {
    Node* c = children_[i].get();
    if (c && tree_ == tree && c->tree_ != tree) c->propagate_enter_tree(tree);
  }
}

void Node::propagate_ready() {
  if (child_holes_) close_child_holes();
  for (size_t i = 0; i < children_.size(); ++i) {
    Node* c = children_[i].get();
    if (c && c->tree_) c->propagate_ready();
  }
  if (!ready_done_ && tree_) {
    // Set before the call so that _ready can not run twice; it also stays set when the node leaves
    // and enters a tree again.
    ready_done_ = true;
    _ready();
    ready.emit();
  }
}

void Node::propagate_exit_tree() {
  if (child_holes_) close_child_holes();
  // Last child first, each branch before its parent: the reverse of entering. The bound is checked
  // again because an exit callback may shrink the list.
  for (size_t i = children_.size(); i-- > 0;) {
    if (i < children_.size() && children_[i] && children_[i]->tree_) children_[i]->propagate_exit_tree();
  }
  // A callback further down may already have taken this node out.
  if (!tree_) return;
  tree_exiting.emit();
  _exit_tree();
  // Left after the callbacks, so they still see the node in its tree and groups.
  for (auto& g : groups_) tree_->unregister_group(this, g);
  // What it left on that tree's lists is dropped there. walk_entries_ stays: should it
  // come back before that, its entries stand again.
  if (walk_entries_) tree_->walker_left(this);
  tree_ = nullptr;
  walk_listed_ = 0;
  tree_exited.emit();
}

}  // namespace eng

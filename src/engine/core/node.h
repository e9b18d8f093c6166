// Nodes: the scene tree's building block. A node owns its children; it has a name, an
// optional unique name within its scene, groups, a process mode, the lifecycle hooks and
// the tasks (coroutines) it started. Nodes are freed by their parent, or at the end of
// the frame after queue_free(). Anything kept across frames refers to a node by NodeRef.
#pragma once

#include <coroutine>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/signal.h"
#include "engine/core/task.h"

namespace eng {

class SceneTree;
struct InputEvent;
class Tween;
class CanvasItem;
class CanvasLayer;

enum class ProcessMode : uint8_t { Inherit, Pausable, WhenPaused, Always, Disabled };

// Nodes start on a cache line: their first line is what the walks and the transform
// updates read of every node they pass.
class alignas(64) Node : private detail::TaskOwner {
  // The first line (with the base's vtable pointer): the tree links, the walk tickets and
  // the switches the walks test, and CanvasItem's kind and staleness, so that the transform
  // updates need no virtual call to tell. Nodes are big and a crowd of them is cold: a
  // field added here pushes the line over, so add cold ones below instead.
  Node* parent_ = nullptr;
  SceneTree* tree_ = nullptr;
  std::vector<std::unique_ptr<Node>> children_;
  uint32_t walk_ticket_[2] = {0, 0};  // of its entry on each of the tree's walk lists
  ProcessMode process_mode_ = ProcessMode::Inherit;
  ProcessMode effective_mode_ = ProcessMode::Inherit;  // process_mode_ with Inherit resolved
  // Bit 0: Node's own _process ran; bit 1: its _physics_process. Bits 2 and 3: the same
  // hooks have nothing to do for now (see set_process_idle).
  uint8_t no_hook_ = 0;
  bool process_ = true;
  bool physics_process_ = true;
  uint8_t canvas_kind_ = 0;  // 0: no canvas item; 1: a canvas item; 2: a Node2D
  mutable bool transform_stale_ = true;  // a canvas item's cached global transform is out of date
  // Whether some canvas-item child may have a fresh global transform: without one, marking
  // this item stale need not visit its children (a hitbox's shape is never read back).
  // Above zero, CanvasItem tells which (see note_fresh_child).
  mutable uint8_t fresh_children_ = 0;
  // Below the first line.
  // Nodes of this subtree (itself included) on the process / physics walk: the tree's
  // walk skips subtrees where both are zero.
  uint32_t walkers_[2] = {1, 1};
  // Its place among its parent's children, or past it: a removal leaves the places of the
  // siblings after it one too high (a busy layer loses shots every frame), and a look-up
  // walks back to the true one and keeps it. Never below the true place.
  mutable uint32_t index_ = 0;
  uint32_t depth_ = 0;  // see tree_depth()
  // Null places left in children_ by removals, closed up at the end of the frame or at the
  // next look at the children (see remove_child).
  mutable uint32_t child_holes_ = 0;
  bool input_ = true;

 public:
  explicit Node(std::string name = {});
  ~Node() override;
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  // --- identity
  const std::string& name() const { return name_; }
  void set_name(std::string name);
  NodeRef<Node> ref() const { return NodeRef<Node>(const_cast<Node*>(this)); }
  uint32_t slot_index() const { return slot_; }
  uint32_t slot_generation() const { return generation_; }

  // --- tree structure
  // Takes the child; returns it typed for further set-up. A child with a name that a
  // sibling already has is renamed with a number, so paths stay unambiguous.
  template <typename T>
  T* add_child(std::unique_ptr<T> child) {
    T* raw = child.get();
    if (raw) leave_hookless_off_walks(*raw);
    add_child_node(std::unique_ptr<Node>(std::move(child)));
    return raw;
  }
  // A node whose class is exactly T, where T has no _process (or _physics_process) of its
  // own, is taken off that walk before it enters: it would join the walk, be called once
  // to find nothing to do, and leave again (for the parts of every shot made, that churn
  // of the lists costs more than making the shot). Told by T's hooks only when the node's
  // class is T itself, not one derived from it. add_child does this for every child; a
  // builder that hands a node on by a base type calls it while it still knows the type.
  template <typename T>
  static void leave_hookless_off_walks(T& node) {
    constexpr bool no_process = std::is_same_v<decltype(&T::_process), void (Node::*)(double)>;
    constexpr bool no_physics = std::is_same_v<decltype(&T::_physics_process), void (Node::*)(double)>;
    if constexpr (no_process || no_physics) {
      if (typeid(node) != typeid(T)) return;
      if constexpr (no_process) node.drop_hook(kProcessWalk);
      if constexpr (no_physics) node.drop_hook(kPhysicsWalk);
    }
  }
  template <typename T, typename... A>
  T* make_child(A&&... args) {
    return add_child(std::make_unique<T>(std::forward<A>(args)...));
  }
  // Detaches a child (leaving the tree if inside it) and hands it back.
  std::unique_ptr<Node> remove_child(Node* child);
  void move_child(Node* child, int to_index);
  Node* parent() const { return parent_; }
  const std::vector<std::unique_ptr<Node>>& children() const {
    if (child_holes_) close_child_holes();
    return children_;
  }
  int child_count() const { return static_cast<int>(children_.size() - child_holes_); }
  Node* child(int i) const;
  // In a tree, the number of nodes from the root down to this one (the root's is 1),
  // kept as it enters; 0 before it first entered one.
  uint32_t tree_depth() const { return depth_; }
  int index_in_parent() const {
    if (!parent_) return -1;
    if (parent_->child_holes_) parent_->close_child_holes();
    // Exact unless a sibling before it left since it was last asked (see index_).
    const auto& siblings = parent_->children_;
    if (index_ < siblings.size() && siblings[index_].get() == this) return static_cast<int>(index_);
    return static_cast<int>(parent_->position_of(this));
  }
  bool is_ancestor_of(const Node* n) const;

  // "A/B/C" relative to this node, ".." for the parent, "%Name" for a unique name in this
  // node's scene, "/root/..." from the tree's root. Null when nothing is there.
  Node* get_node(std::string_view path) const;
  template <typename T>
  T* get_node_as(std::string_view path) const {
    return dynamic_cast<T*>(get_node(path));
  }
  Node* find_child(std::string_view name, bool recursive = true) const;
  template <typename T>
  T* find_child_of_type(bool recursive = true) const {
    for (auto& c : children()) {
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
      if (recursive) {
        if (T* t = c->find_child_of_type<T>(true)) return t;
      }
    }
    return nullptr;
  }

  // The scene a node belongs to: set by scene builders on every node they make.
  void set_owner(Node* owner);
  Node* owner() const { return owner_.get(); }
  void set_unique_name_in_owner(bool unique);
  bool is_unique_name_in_owner() const { return unique_name_; }

  SceneTree* tree() const { return tree_; }
  bool is_inside_tree() const { return tree_ != nullptr; }
  bool is_ready() const { return ready_done_; }

  // --- groups
  void add_to_group(const std::string& group);
  void remove_from_group(const std::string& group);
  bool is_in_group(std::string_view group) const;
  const std::vector<std::string>& groups() const { return groups_; }

  // --- processing
  // The tree walks only the nodes that process: those with the flag on whose class has
  // its own _process / _physics_process. add_child tells that from the type it is given
  // when it can (see leave_hookless_off_walks); otherwise Node's empty hook, run once,
  // takes the node off the walk (an override therefore never calls it). The inherited
  // process mode is resolved when it or the parent changes, not on every visit.
  void set_process_mode(ProcessMode m);
  ProcessMode process_mode() const { return process_mode_; }
  // Whether this node runs now, by its (inherited) process mode and the tree's pause.
  bool can_process() const;
  void set_process(bool on) { set_walk_flag(kProcessWalk, on); }
  bool is_processing() const { return process_; }
  void set_physics_process(bool on) { set_walk_flag(kPhysicsWalk, on); }
  bool is_physics_processing() const { return physics_process_; }
  void set_process_input(bool on) { input_ = on; }
  bool is_processing_input() const { return input_; }

  // --- lifetime
  // Freed at the end of the frame (after the deferred calls of that frame).
  void queue_free();
  bool is_queued_for_deletion() const { return queued_free_; }
  // Runs at the end of the frame, unless this node is freed first.
  void call_deferred(std::function<void()> fn);
  // Starts a coroutine owned by this node: it runs now until its first suspension and
  // is destroyed with the node if it has not finished by then.
  void start(Task<void> task);
  int running_tasks() const { return static_cast<int>(tasks_.size()); }
  // A tween bound to this node: it stops when the node is freed and pauses with it.
  std::shared_ptr<Tween> create_tween();

  // --- signals
  Signal<> tree_entered;
  Signal<> tree_exiting;
  Signal<> tree_exited;
  Signal<> ready;
  Signal<Node*> child_entered_tree;
  Signal<Node*> child_exiting_tree;
  Signal<> renamed;

  // Cheap kind tests for the transform and drawing walks (no dynamic_cast per ancestor).
  virtual CanvasItem* as_canvas_item() { return nullptr; }
  virtual const CanvasItem* as_canvas_item() const { return nullptr; }
  virtual CanvasLayer* as_canvas_layer() { return nullptr; }
  virtual const CanvasLayer* as_canvas_layer() const { return nullptr; }

  // --- hooks for subclasses
  virtual void _enter_tree() {}
  virtual void _ready() {}
  virtual void _exit_tree() {}
  virtual void _process(double delta);
  virtual void _physics_process(double delta);
  virtual void _input(const InputEvent& event) {}
  virtual void _unhandled_input(const InputEvent& event) {}

 protected:
  // For the tree's root only.
  void set_tree_as_root(SceneTree* tree);
  // After a child was added, removed or moved among its siblings.
  virtual void children_changed() {}
  // After this node was given to a parent or taken from one.
  virtual void parent_changed() {}
  // For a class whose hook has nothing to do until one of its settings changes (a timer
  // counting in physics steps has an empty _process): the walk passes it by meanwhile.
  // Unlike set_process(false), what is_processing() answers stays.
  void set_process_idle(bool idle) { set_hook_idle(kProcessWalk, idle); }
  void set_physics_process_idle(bool idle) { set_hook_idle(kPhysicsWalk, idle); }

 private:
  friend class SceneTree;
  friend class CanvasItem;
  friend class Node2D;

  static constexpr int kProcessWalk = 0;
  static constexpr int kPhysicsWalk = 1;
  bool walks(int kind) const {
    return kind == kProcessWalk ? process_ && !(no_hook_ & 0b0101) : physics_process_ && !(no_hook_ & 0b1010);
  }
  void set_walk_flag(int kind, bool on);
  void drop_hook(int kind);
  void set_hook_idle(int kind, bool idle);
  // After walks(kind) turned from `was` to its opposite.
  void walk_switched(int kind, bool was);
  // Adds `by` to the walking counts of this node and its ancestors.
  void count_walkers(int kind, int by);
  void resolve_process_mode();

  void add_child_node(std::unique_ptr<Node> child);
  void propagate_enter_tree(SceneTree* tree);
  void propagate_ready();
  void propagate_exit_tree();
  std::string unique_child_name(const std::string& wanted) const;
  bool child_name_taken(const std::string& name) const;
  void index_child_name(const std::string& name, bool add);
  void name_freed(const std::string& name);
  void renumber_children(size_t from);
  // Drops the null places removals left, keeping the order (const: what it changes is
  // seen by nobody).
  void close_child_holes() const;
  size_t position_of(const Node* child) const;
  Node* scene_owner_for_lookup() const;
  void task_finished(std::coroutine_handle<> h) override;

  std::string name_;
  // Names of the children, kept once a node has many of them (layers holding hundreds of
  // shots), so that adding one does not compare its name with every sibling.
  std::unique_ptr<std::unordered_map<std::string, int>> child_names_;
  // With the index: for a wanted name, a number below which every numbered twin is taken, so
  // the hundredth "Bullet" does not try "Bullet2" to "Bullet100" first. Lowered again when a
  // twin below it leaves.
  mutable std::unique_ptr<std::unordered_map<std::string, int>> number_hints_;
  NodeRef<Node> owner_;
  std::unordered_map<std::string, NodeRef<Node>> unique_names_;  // filled on scene owners
  std::vector<std::string> groups_;
  std::vector<std::coroutine_handle<>> tasks_;
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
  uint64_t entered_walk_ = 0;  // the tree's walk under way when this node entered, if any
  // Bit k: the tree's walk list k holds an entry with that ticket, so a join during a walk
  // needs no search of the list to know.
  uint8_t walk_listed_ = 0;
  // Some walk list may hold an entry for it (its latest or one left behind): set with the
  // first, kept from then on.
  bool walk_entries_ = false;
  bool unique_name_ = false;
  bool ready_done_ = false;
  bool queued_free_ = false;
};

template <typename T>
NodeRef<T>::NodeRef(T* node) {
  if (node) {
    index_ = static_cast<const Node*>(node)->slot_index();
    generation_ = static_cast<const Node*>(node)->slot_generation();
  }
}

}  // namespace eng

// The scene tree: the root node, the current scene, groups, pausing, timers, tweens and
// the end-of-frame work (deferred calls, then the nodes queued for freeing, in order).
// One tree is current at a time (the game's); tests make their own.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/math.h"
#include "engine/core/node.h"
#include "engine/core/signal.h"

namespace eng {

class Tween;

// Something that is offered input before the nodes' _input hooks: the interface layers.
// The tree offers each event from the topmost router down (higher priority first, and of
// equal ones the one registered later); once one uses it up, the nodes never see it.
class InputRouter {
 public:
  virtual ~InputRouter() = default;
  virtual int input_priority() const = 0;
  // Whether it takes input now (shown, not paused).
  virtual bool input_enabled() const = 0;
  // A modal router: nothing reaches what lies below it.
  virtual bool input_blocks_below() const { return false; }
  // A press started on it and the pointer is still down: that pointer's events go to it
  // first, wherever they land, unless a blocking router above opened meanwhile.
  virtual bool input_holds(const InputEvent& event) const { return false; }
  // True when the event was used up.
  virtual bool route_input(const InputEvent& event) = 0;
  // A router above used the event up; `by_blocker` when that one is modal, so holds and
  // hovers below must end (their releases will never come here).
  virtual void input_taken_above(const InputEvent& event, bool by_blocker) {}
};

// A one-shot countdown owned by the tree; `timeout` is emitted once and the timer is
// dropped. process_always timers count on while the tree is paused.
class SceneTreeTimer {
 public:
  Signal<> timeout;
  double time_left() const { return to_seconds(left_); }
  void set_time_left(double s) { left_ = to_nanos(s); }
  bool process_always() const { return process_always_; }

 private:
  friend class SceneTree;
  Nanos left_ = 0;
  bool process_always_ = true;
  bool in_physics_ = false;
  bool fired_ = false;
};

class SceneTree {
 public:
  SceneTree();
  ~SceneTree();
  SceneTree(const SceneTree&) = delete;
  SceneTree& operator=(const SceneTree&) = delete;

  // The tree most recently made and still alive.
  static SceneTree* current();

  Node* root() const { return root_.get(); }
  Node* current_scene() const { return current_scene_.get(); }
  // Puts a scene under the root as the current one (now); the old one is freed at the end
  // of the frame.
  void set_current_scene(std::unique_ptr<Node> scene);
  // Like set_current_scene, but the swap itself happens at the end of the frame.
  void change_scene_to(std::unique_ptr<Node> scene);

  void set_paused(bool paused) { paused_ = paused; }
  bool is_paused() const { return paused_; }

  // --- frame steps, called by the main loop
  void physics_process(double delta);
  void process(double delta);
  // Routers first (see InputRouter), then the nodes' _input, then _unhandled_input.
  void input(const InputEvent& event);
  void add_input_router(InputRouter* router);
  void remove_input_router(InputRouter* router);
  void set_input_as_handled() { input_handled_ = true; }
  bool is_input_handled() const { return input_handled_; }
  // End of frame: deferred calls, then queued frees, until both are empty.
  void flush();

  uint64_t process_frames() const { return process_frames_; }
  uint64_t physics_frames() const { return physics_frames_; }
  // Emitted at the start of each process frame and each physics frame.
  Signal<> process_frame;
  Signal<> physics_frame;

  // --- groups (members in the order they joined)
  std::vector<Node*> get_nodes_in_group(std::string_view group);
  // The members themselves, without a copy, for a read that neither adds to nor takes from
  // the group (nor frees a member) while it walks them; valid until the group changes.
  const std::vector<Node*>& nodes_in_group_view(std::string_view group);
  Node* get_first_node_in_group(std::string_view group);
  bool has_group(std::string_view group) const;
  int group_size(std::string_view group) const;
  template <typename Fn>
  void call_group(std::string_view group, Fn&& fn) {
    for (Node* n : get_nodes_in_group(group)) fn(n);
  }

  // --- timers and tweens
  std::shared_ptr<SceneTreeTimer> create_timer(double seconds, bool process_always = true, bool in_physics = false);
  // A tween not bound to a node; it runs until it finishes or is killed.
  std::shared_ptr<Tween> create_tween();
  int pending_timers() const { return static_cast<int>(timers_.size()); }

  // --- view
  // World to screen transform of the 2D world (cameras write it).
  Transform2D canvas_transform;
  Vec2 visible_size{1080, 1920};

  // --- quitting
  void quit(int exit_code = 0) {
    quit_requested_ = true;
    exit_code_ = exit_code;
  }
  bool quit_requested() const { return quit_requested_; }
  int exit_code() const { return exit_code_; }

  // Nodes in tree order (pre-order), cached until the tree changes.
  const std::vector<NodeRef<Node>>& nodes_in_order();

 private:
  friend class Node;
  friend class Tween;

  void queue_delete(Node* n);
  void register_group(Node* n, const std::string& group);
  void unregister_group(Node* n, const std::string& group);
  // A node was added, removed or moved (`entered` for added and moved): the order
  // changes, and so do the walks when the node's subtree has nodes on them.
  void structure_changed(Node* n, bool entered) {
    ++structure_version_;
    if (!n->walkers_[0] && !n->walkers_[1]) return;
    walks_dirty_ = true;
    // Whatever the subtree had on the lists is out of date now (left or out of place).
    walk_stale_[0] += n->walkers_[0];
    walk_stale_[1] += n->walkers_[1];
    if (entered) walk_pending_.push_back({n->ref(), -1});
  }
  void walk_changed() { walks_dirty_ = true; }
  // A node in this tree has removals' empty places among its children: closed in flush().
  void holes_left(Node* n) { holed_.push_back(n->ref()); }
  // A node in the tree turned its flag on.
  void walk_flag_on(Node* n, int kind) {
    walk_pending_.push_back({n->ref(), static_cast<int8_t>(kind)});
    walk_joined(n, kind);
  }
  // A node in the tree stopped walking: its entry stays until the list is compacted, but
  // no longer counts as its own (should it start again, it is put in afresh).
  void walk_flag_off(Node* n, int kind) {
    n->walk_listed_ &= static_cast<uint8_t>(~(1u << kind));
    ++walk_stale_[kind];
  }
  // One entry of a walk list. The ticket tells an entry that still stands for its node
  // from one left behind when the node moved or left: the node keeps its latest ticket.
  // The node is held by its address, not by a handle, so that a visit reads the list and
  // the node and not the handle table too: the entries of a node that left the tree
  // (and may be freed since) are told by walk_left_ instead, and dropped before the next
  // walk.
  struct WalkEntry {
    Node* node;
    uint32_t ticket = 0;
  };
  // A node that left this tree with entries on its lists, and the tree's last ticket then:
  // the entries with that address and a ticket up to it are its own.
  struct LeftWalker {
    const Node* node;
    uint32_t ticket;
    bool operator<(const LeftWalker& o) const { return node != o.node ? node < o.node : ticket < o.ticket; }
  };
  void rebuild_walks();
  // Whether the entry stands for its node: the node is in this tree, walks, and the entry
  // is its latest (not one left behind where it stood before it moved). Only for entries
  // of nodes that did not leave (see walk_entry_left).
  bool walk_entry_live(const WalkEntry& e, int kind) const {
    const Node* n = e.node;
    return n->tree_ == this && n->walks(kind) && n->walk_ticket_[kind] == e.ticket;
  }
  // A node with entries on the lists leaves the tree, or one comes back before they were
  // dropped (its entries are then its own again, as before it left).
  void walker_left(const Node* n) {
    walk_left_.push_back({n, walk_ticket_serial_});
    const size_t b = left_bit(n);
    walk_left_bits_[b / 64] |= uint64_t{1} << (b % 64);
  }
  void walker_returned(const Node* n) {
    std::erase_if(walk_left_, [n](const LeftWalker& l) { return l.node == n; });
    walk_left_sorted_ = 0;
  }
  // Whether the entry belongs to a node that left: its address may be freed memory.
  bool walk_entry_left(const WalkEntry& e) {
    const size_t b = left_bit(e.node);
    return (walk_left_bits_[b / 64] >> (b % 64) & 1) && walk_entry_left_exactly(e);
  }
  bool walk_entry_left_exactly(const WalkEntry& e);
  // A bit of walk_left_bits_ for an address: all of a list is tested each frame against
  // the few that left, most with this one test.
  static size_t left_bit(const Node* n) {
    const auto a = reinterpret_cast<uintptr_t>(n) >> 6;  // nodes start on a cache line
    return (a ^ (a >> 10)) % kLeftBits;
  }
  static constexpr size_t kLeftBits = 1024;
  // Drops the entries of the nodes that left.
  void drop_left_walkers();
  // Drops the entries that no longer stand for their nodes.
  void compact_walk(int kind);
  // Brings the walk lists up to date between walks: inserts in tree order the nodes that
  // came or started, in place and found by bisection, so that a damage number coming or
  // going costs what it adds, not a walk of the whole list. Entries of nodes that left or
  // stopped are skipped by the walks and dropped once they make up a good part of a list.
  void update_walks();
  // A node in the tree turned its flag on during a walk: it runs in that walk when it
  // comes after the node running now, as it would have with the whole tree walked.
  void walk_joined(Node* n, int kind);
  template <typename Hook>
  void walk(std::vector<WalkEntry>& list, int kind, Hook hook);
  void process_timers(Nanos delta, bool physics);
  void process_tweens(double delta, bool physics);
  void add_tween(const std::shared_ptr<Tween>& t);
  bool route_to_routers(const InputEvent& event);

  struct Group {
    std::vector<Node*> members;  // null where a member left; compacted on read
    std::unordered_map<Node*, size_t> index;
    size_t holes = 0;
  };
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, Group, NameHash, std::equal_to<>> groups_;

  std::unique_ptr<Node> root_;
  NodeRef<Node> current_scene_;
  std::vector<NodeRef<Node>> delete_queue_;
  std::vector<NodeRef<Node>> holed_;
  std::vector<std::shared_ptr<SceneTreeTimer>> timers_;
  std::vector<std::shared_ptr<Tween>> tweens_;
  struct RouterEntry {
    InputRouter* router;
    uint64_t seq;
  };
  std::vector<RouterEntry> routers_;
  uint64_t router_seq_ = 0;
  std::vector<NodeRef<Node>> order_cache_;
  // The nodes on the process and physics walks, in tree order. Rebuilt (skipping the
  // subtrees with nobody on them) only between walks, so a walk can go through its list
  // while nodes come and go; walk_left_ tells the ones that left meanwhile.
  std::vector<WalkEntry> process_walk_;
  std::vector<WalkEntry> physics_walk_;
  std::vector<LeftWalker> walk_left_;
  uint64_t walk_left_bits_[kLeftBits / 64] = {};  // the left_bit of each, and of some that came back
  size_t walk_left_sorted_ = 0;  // how much of walk_left_ is in order
  std::vector<Node*> walk_stack_;
  // Subtrees that entered (kind -1) and nodes whose flag turned on (that kind) since the
  // lists were last brought up to date.
  struct PendingWalker {
    NodeRef<Node> node;
    int8_t kind;
  };
  std::vector<PendingWalker> walk_pending_;
  std::vector<Node*> walk_fresh_;
  std::vector<size_t> walk_insert_at_;
  // Entries on each list that may no longer stand for their nodes (an upper bound).
  size_t walk_stale_[2] = {0, 0};
  uint32_t walk_ticket_serial_ = 0;
  bool walks_rebuild_ = true;  // no list yet: build them whole
  std::vector<WalkEntry>* walk_list_ = nullptr;  // the walk under way
  size_t walk_pos_ = 0;                              // its next entry
  size_t walk_end_ = 0;
  int walk_kind_ = 0;
  uint64_t walk_serial_ = 0;
  int walking_ = 0;
  bool walks_dirty_ = true;
  uint64_t order_version_ = ~0ull;
  uint64_t structure_version_ = 0;
  uint64_t process_frames_ = 0;
  uint64_t physics_frames_ = 0;
  SceneTree* previous_current_ = nullptr;
  bool paused_ = false;
  bool input_handled_ = false;
  bool quit_requested_ = false;
  int exit_code_ = 0;
};

// co_await tree_sleep(tree, s): resumes after s seconds of tree time (counting while
// paused when process_always). 0 seconds resumes on the next frame.
SignalAwaiter<> tree_sleep(SceneTree& tree, double seconds, bool process_always = true);
inline SignalAwaiter<> tree_next_frame(SceneTree& tree) { return tree_sleep(tree, 0.0, true); }

}  // namespace eng

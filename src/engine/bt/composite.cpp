#include "engine/bt/composite.h"

namespace eng {

void Composite::restart() {
  // Inside this composite's tick: applied when the ticking child returns. Otherwise: at
  // the start of the next tick, where the actor and blackboard for interrupt() are known.
  restart_requested_ = true;
}

void Composite::interrupt(Node* actor, Blackboard& blackboard) {
  abort_running_children(actor, blackboard, nullptr);
  current_ = 0;
  restart_requested_ = false;
}

void Composite::abort_running_children(Node* actor, Blackboard& blackboard, const BtNode* except) {
  auto abort_all = [&](const std::vector<BtNode*>& kids) {
    for (BtNode* k : kids) {
      if (k != except && k->is_running()) k->abort(actor, blackboard);
    }
  };
  if (bt_children_stale() && ticking_) {
    // Children changed under this tick, whose loop holds the old list: the ones there now.
    std::vector<BtNode*> now;
    collect_bt_children(now);
    abort_all(now);
    return;
  }
  // An interrupt hook may change the children: the list holds still meanwhile.
  const std::vector<BtNode*>& kids = bt_children();
  KidsLoop hold(*this);
  abort_all(kids);
}

BtStatus Composite::run_children(Node* actor, Blackboard& blackboard, BtStatus stop_on) {
  const BtStatus go_on = stop_on == BtStatus::FAILURE ? BtStatus::SUCCESS : BtStatus::FAILURE;
  if (restart_requested_) {  // asked for between ticks
    restart_requested_ = false;
    abort_running_children(actor, blackboard, nullptr);
    current_ = 0;
  }
  struct Ticking {
    bool& flag;
    explicit Ticking(bool& f) : flag(f) { flag = true; }
    ~Ticking() { flag = false; }
  } ticking(ticking_);

  const std::vector<BtNode*>& kids = bt_children();
  KidsLoop hold(*this);  // children may change under a tick: the list holds still
  const int n = static_cast<int>(kids.size());
  const int start = reactive_ || current_ >= n ? 0 : current_;
  for (int i = start; i < n; ++i) {
    BtNode* child = kids[i];
    const BtStatus s = child->execute(actor, blackboard);
    if (restart_requested_) {
      restart_requested_ = false;
      abort_running_children(actor, blackboard, nullptr);
      current_ = 0;
      return BtStatus::RUNNING;
    }
    if (s == BtStatus::RUNNING) {
      // Reactive: an earlier child took over from the one that was running.
      if (reactive_) abort_running_children(actor, blackboard, child);
      current_ = i;
      return s;
    }
    if (s == stop_on) {
      if (reactive_) abort_running_children(actor, blackboard, child);
      current_ = 0;
      return s;
    }
  }
  current_ = 0;
  return go_on;
}

}  // namespace eng

// Dispatches run over plain pointers to the records of a store (no reference counting on
// every hit). A handler may take a record out of its store meanwhile; while any hold is
// open, a record leaving a store is kept alive, and the last hold to close lets them go.
#pragma once

#include <memory>

namespace kel {

class BuffData;

class BuffHold {
 public:
  BuffHold() { ++depth_; }
  ~BuffHold() {
    if (--depth_ == 0 && kept_) release();
  }
  BuffHold(const BuffHold&) = delete;
  BuffHold& operator=(const BuffHold&) = delete;

  // Keeps a record leaving a store alive while a hold is open (else it goes now).
  static void keep(std::shared_ptr<BuffData> record);

 private:
  static void release();
  static inline int depth_ = 0;
  static inline bool kept_ = false;  // something waits for the last hold to close
};

}  // namespace kel

// Dispatches run over plain pointers to the records of a store (no reference counting on
// every hit). A handler may take a record out of its store meanwhile; while any hold is
// open, a record leaving a store is kept alive, and the last hold to close lets them go.
#pragma once

namespace kel {

class BuffHold {
 public:
  BuffHold();
  ~BuffHold();
  BuffHold(const BuffHold&) = delete;
  BuffHold& operator=(const BuffHold&) = delete;
  // Whether a hold is open (a store then hands removed records to it).
  static bool open();
};

}  // namespace kel

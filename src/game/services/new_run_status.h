// The start record of a new run, written into the run frame's `initial_status` with its rows
// checked: a hero row that the tables lack becomes "1001", a start weapon that is no hand
// weapon row (or one the career has not unlocked) becomes the hero's first one, and the
// hero's own treasures come along. The command line's run and the set-up wizard's run start
// both go through it.
#pragma once

#include <string>

namespace kel {

class CheckPointPort;

struct NewRunStatus {
  std::string hero = "1001";
  std::string weapon;  // empty: the hero row's first start weapon
  int chapter = 1;
  int difficulty = 1;
  bool innerworld = false;
};

void write_new_run_status(const NewRunStatus& run);

// Appends the start weapon to the check point's `init_weapon` list (made a list when it is
// none), so that a restart of the run finds it again.
void note_start_weapon(CheckPointPort* cp, const std::string& weapon);

}  // namespace kel

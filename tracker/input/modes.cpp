/*
 * Gives where the edit and play toggles lead from each mode, read from one table, with any value
 * outside editing to recording treated as standby.
 */
#include "tracker/input/modes.h"

namespace {

struct Toggles {
  ModeChange edit;
  ModeChange play;
};

// Indexed by the mode the toggle starts from.
constexpr Toggles kTransitions[4] = {
    /* editing */ {{MODE_STANDBY, u"Standby..."}, {MODE_RECORDING, u"Recording..."}},
    /* playing */ {{MODE_STANDBY, u"Standby..."}, {MODE_STANDBY, u"Standby..."}},
    /* standby */ {{MODE_EDITING, u"Editing..."}, {MODE_PLAYING, nullptr}},
    /* recording */ {{MODE_STANDBY, u"Standby..."}, {MODE_STANDBY, u"Standby..."}},
};

// A value outside MODE_EDITING to MODE_RECORDING reads standby's row, so the index always stays
// within the table's four entries.
const Toggles& From(EngineMode mode) {
  return kTransitions[mode >= MODE_EDITING && mode <= MODE_RECORDING ? mode : MODE_STANDBY];
}

}  // namespace

ModeChange EditToggle(EngineMode from) {
  return From(from).edit;
}

ModeChange PlayToggle(EngineMode from) {
  return From(from).play;
}

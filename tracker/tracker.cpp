#include "tracker/tracker.h"

// Field initialisers give the state before the create hook: empty texts, zero numbers, standby,
// speed 4, one position, instrument 1, edit octave 2, layout "DE" and every channel audible.
Tracker::Tracker(TrackerInput& input, SongDialogs& dialogs) : input(input), dialogs(dialogs) {}

Tracker::~Tracker() = default;

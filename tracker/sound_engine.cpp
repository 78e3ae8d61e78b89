#include "tracker/sound_engine.h"

// Field initialisers give the state before the create hook: empty texts, zero numbers, standby,
// speed 4, one position, instrument 1, edit octave 2, layout "DE" and every channel audible.
c_SoundEngine::c_SoundEngine(TrackerInput& input, SongDialogs& dialogs)
    : input(input), dialogs(dialogs) {}

c_SoundEngine::~c_SoundEngine() = default;

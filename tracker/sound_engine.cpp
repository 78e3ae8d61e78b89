#include "tracker/sound_engine.h"

// Field initialisers give the state before the create hook: empty texts, zero numbers, standby,
// speed 4, one position, instrument 1, edit octave 2, layout "DE" and every channel audible.
c_SoundEngine::c_SoundEngine() = default;

c_SoundEngine::~c_SoundEngine() = default;

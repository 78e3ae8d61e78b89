// OpenAL buffers waiting to be deleted by the device that made them. A buffer may still be
// attached to a source when its sample goes away; the device deletes it once no source holds it
// any more.
//
// Buffer names are per OpenAL device: the same name on another device is another buffer. Each
// sound device keeps its own list, and every sample it fills holds that list, so a sample hands
// its buffer back to the device that made it, whichever device is the process-wide one when the
// sample goes. The list outlives its device; once the device has closed, the list is closed
// too and takes no more names (the buffers went with the device).
#pragma once

#include <vector>

struct DiscardList {
  // Hands a buffer name to the device; dropped when the device has closed.
  void Discard(unsigned int name) {
    if (open && name != 0) names.push_back(name);
  }

  std::vector<unsigned int> names;
  bool open = true;
};

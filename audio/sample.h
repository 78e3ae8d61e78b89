// A loaded sample: one OpenAL buffer and the discard list of the device that made it. A sample
// needs nothing of its device but that list, so it hands its buffer back to the right device
// whichever devices exist when it goes.
#pragma once

#include <memory>

#include "audio/discard_list.h"

class Sample {
 public:
  Sample();
  virtual ~Sample();  // does what DiscardSample does
  // Hands the buffer to the discard list of the device that made it (nothing when that device
  // has closed) and forgets it.
  virtual void DiscardSample();

  unsigned int buffer = 0;  // OpenAL buffer name, 0 when it has none
  // The discard list of the device the buffer belongs to; none without a buffer.
  std::shared_ptr<DiscardList> owner;
};

// A loaded sample: one OpenAL buffer, handed back to its device's discard list when the sample
// goes away.
#include "audio/sample.h"

Sample::Sample() = default;

Sample::~Sample() {
  Sample::DiscardSample();
}

void Sample::DiscardSample() {
  if (buffer != 0 && owner) owner->Discard(buffer);
  buffer = 0;
  owner.reset();
}

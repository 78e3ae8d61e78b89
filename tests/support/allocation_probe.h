// Counts the program's allocations through operator new, so tests can check that a reader
// never asks for more memory than its input justifies, and that steady work asks for none. It
// replaces the global operator new: only test programs that measure allocations link it
// (it is not part of the test support library).
#pragma once

#include <cstddef>

// Starts a new count.
void ResetAllocationProbe();
// The largest single request since the reset.
size_t LargestAllocation();
// The number of requests made by the calling thread since the reset (other threads, such as a
// sound library's mixer, are not counted).
size_t ThreadAllocationCount();

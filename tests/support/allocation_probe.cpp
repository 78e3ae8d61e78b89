#include "tests/support/allocation_probe.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<size_t> largest{0};
std::atomic<int> generation{0};
thread_local int threadGeneration = 0;
thread_local size_t threadCount = 0;
}  // namespace

void ResetAllocationProbe() {
  largest = 0;
  ++generation;
}
size_t LargestAllocation() {
  return largest;
}
size_t ThreadAllocationCount() {
  return threadGeneration == generation ? threadCount : 0;
}

void* operator new(size_t size) {
  // A thread's count starts again after each reset.
  if (threadGeneration != generation) {
    threadGeneration = generation;
    threadCount = 0;
  }
  ++threadCount;
  size_t seen = largest.load();
  while (size > seen && !largest.compare_exchange_weak(seen, size)) {
  }
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

void* operator new[](size_t size) {
  return operator new(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
  std::free(p);
}

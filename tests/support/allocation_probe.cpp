/*
 * Replaces every global form of operator new and delete with malloc, posix_memalign and free, and
 * counts each request before it is served. It keeps the largest request from any thread in an
 * atomic, and a per-thread count in thread_local storage. A reset only bumps a shared generation
 * number. Each thread sees the new generation on its next request or read, and starts again from
 * zero.
 */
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
  // A thread that has not allocated since the reset still holds the old generation, so it reads 0
  // rather than its old count.
  return threadGeneration == generation ? threadCount : 0;
}

namespace {

void Count(size_t size) {
  // A thread's count starts again after each reset.
  if (threadGeneration != generation) {
    threadGeneration = generation;
    threadCount = 0;
  }
  ++threadCount;
  // Raises largest without a lock. When another thread wrote first, compare_exchange_weak reloads
  // seen, and the loop ends once seen is at least size.
  size_t seen = largest.load();
  while (size > seen && !largest.compare_exchange_weak(seen, size)) {
  }
}

}  // namespace

void* operator new(size_t size) {
  Count(size);
  // A zero-byte request gets a one-byte block, because a null result from malloc(0) would throw
  // bad_alloc here.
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

// Every other form of new and delete goes through the same pair, so that memory a library gets
// from one form and gives back through another is always malloc's (the sanitizers check the
// pairs).
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  // The nothrow forms call the throwing form, so the request is counted there too, and its
  // bad_alloc becomes a null result.
  try {
    return operator new(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  return operator new(size, std::nothrow);
}
void* operator new(size_t size, std::align_val_t alignment) {
  // Counted like any allocation; posix_memalign's memory is freed with free.
  Count(size);
  void* p = nullptr;
  // posix_memalign needs an alignment that is a multiple of sizeof(void*), so smaller ones are
  // raised. For example, 4 becomes 8 where pointers take 8 bytes.
  const size_t align = static_cast<size_t>(alignment) < sizeof(void*)
                           ? sizeof(void*)
                           : static_cast<size_t>(alignment);
  if (posix_memalign(&p, align, size ? size : 1) != 0) throw std::bad_alloc();
  return p;
}
void* operator new[](size_t size, std::align_val_t alignment) {
  return operator new(size, alignment);
}
void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  try {
    return operator new(size, alignment);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return operator new(size, alignment, std::nothrow);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(p);
}

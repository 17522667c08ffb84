// Memory that a process's children do not get: every block is mapped apart and left out of fork.
// A host that forks a visit per caller keeps its bookkeeping of callers there, so that what it
// writes while it serves the next callers costs the visits it has started nothing: a page of the
// host's heap that a visit shares becomes the visit's own copy the moment the host writes it. A
// child must never touch what lives here.
#pragma once

#include <cstddef>
#include <memory_resource>

namespace mp {

class UnsharedMemory : public std::pmr::memory_resource {
 private:
  void* do_allocate(size_t bytes, size_t alignment) override;
  void do_deallocate(void* p, size_t bytes, size_t alignment) override;
  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
    return this == &other;
  }
};

}  // namespace mp

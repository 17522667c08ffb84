// Each block its own anonymous mapping, marked so that fork leaves it out.
#include "port/unshared_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <new>

namespace mp {

namespace {

size_t Rounded(size_t bytes) {
  const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  return (bytes + page - 1) / page * page;
}

}  // namespace

void* UnsharedMemory::do_allocate(size_t bytes, size_t alignment) {
  if (alignment > static_cast<size_t>(::sysconf(_SC_PAGESIZE))) throw std::bad_alloc();
  void* p =
      ::mmap(nullptr, Rounded(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  ::madvise(p, Rounded(bytes), MADV_DONTFORK);
  return p;
}

void UnsharedMemory::do_deallocate(void* p, size_t bytes, size_t) { ::munmap(p, Rounded(bytes)); }

}  // namespace mp

#include "port/unshared_memory.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <list>

namespace mp {
namespace {

// What lives in it stays the host's: a forked child has no such pages at all (msync on an
// address with nothing mapped fails with ENOMEM), while the host goes on using them.
TEST(UnsharedMemory, AForkedChildDoesNotGetItAndTheHostKeepsIt) {
  UnsharedMemory unshared;
  std::pmr::unsynchronized_pool_resource pool(&unshared);
  std::pmr::list<int> kept(&pool);
  for (int i = 0; i < 1000; ++i) kept.push_back(i);
  void* block = unshared.allocate(100000);
  std::memset(block, 7, 100000);
  const long page = ::sysconf(_SC_PAGESIZE);
  auto pageOf = [page](const void* p) {
    return reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(p) &
                                   ~static_cast<uintptr_t>(page - 1));
  };
  const pid_t child = ::fork();
  if (child == 0) {
    const bool blockGone =
        ::msync(pageOf(block), static_cast<size_t>(page), MS_ASYNC) != 0 && errno == ENOMEM;
    const bool listGone =
        ::msync(pageOf(&kept.back()), static_cast<size_t>(page), MS_ASYNC) != 0 && errno == ENOMEM;
    ::_exit(blockGone && listGone ? 0 : 1);
  }
  int status = -1;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child got the memory";
  EXPECT_EQ(static_cast<unsigned char*>(block)[99999], 7);
  EXPECT_EQ(kept.back(), 999);
  unshared.deallocate(block, 100000);
}

}  // namespace
}  // namespace mp

// The waiter handed over, one for the process.
#include "store/lock_wait.h"

namespace mp {

namespace {
LockWaiter* handed = nullptr;
}  // namespace

void HandLockWaiter(LockWaiter* waiter) { handed = waiter; }

LockWaiter* HandedLockWaiter() { return handed; }

}  // namespace mp

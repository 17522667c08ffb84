// The hang-up flag.
#include "common/hangup.h"

#include <csignal>

namespace mp {

namespace {
volatile std::sig_atomic_t hangup = 0;
}  // namespace

void NoteHangup() { hangup = 1; }

bool HangupNoted() { return hangup != 0; }

}  // namespace mp

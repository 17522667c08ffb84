// Signals from the BBS: SIGHUP (the caller dropped) and SIGTERM end the visit like a carrier loss;
// SIGPIPE is ignored so a dead socket shows up as a write error. A self-pipe wakes every wait.
#pragma once

namespace mp {

void InstallDoorSignals();
// The read end of the self-pipe: readable once a hang-up signal arrived.
int SignalWakeFd();
// True once SIGHUP or SIGTERM arrived.
bool HangupSignalled();

}  // namespace mp

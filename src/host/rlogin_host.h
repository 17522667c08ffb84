// The door server: the listener with the RLogin reception in front, for BBSes that hand their
// logged-in callers over by RLogin.
#pragma once

#include <functional>
#include <vector>

#include "host/listener.h"
#include "host/rlogin_boards.h"
#include "host/rlogin_reception.h"

namespace mp {

// Serves as RunListener does; each caller's process answers the start (one NUL byte, as the
// protocol asks) and runs visit with the socket and the caller its board handed over.
int RunRloginHost(ListenerOptions options, const std::vector<RloginBoard>& boards,
                  const std::function<int(int fd, const RloginCaller& caller)>& visit);

}  // namespace mp

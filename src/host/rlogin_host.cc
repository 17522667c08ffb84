// The door server: the reception's caller taken in the visit's process, the start answered.
#include "host/rlogin_host.h"

#include <sys/socket.h>

namespace mp {

int RunRloginHost(ListenerOptions options, const std::vector<RloginBoard>& boards,
                  const std::function<int(int fd, const RloginCaller& caller)>& visit) {
  RloginReception reception(boards);
  options.reception = &reception;
  return RunListener(options, [&reception, &visit](int fd) {
    RloginCaller caller = reception.TakeCaller(fd);
    const char answer = '\0';
    if (::send(fd, &answer, 1, MSG_NOSIGNAL) != 1) return 1;  // the board has gone already
    return visit(fd, caller);
  });
}

}  // namespace mp

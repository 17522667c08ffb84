// The door server: the reception's caller taken in the visit's process, the start answered.
#include "host/rlogin_host.h"

namespace mp {

int RunRloginHost(ListenerOptions options, const std::vector<RloginBoard>& boards,
                  const std::function<int(int fd, const RloginCaller& caller)>& visit) {
  RloginReception reception(boards);
  options.reception = &reception;
  return RunListener(options, [&reception, &visit](int fd, const std::string&) {
    RloginCaller caller = reception.TakeCaller(fd);
    SendAtOnce(fd, std::string_view("\0", 1));  // RLogin's one NUL byte: the start was accepted
    return visit(fd, caller);
  });
}

}  // namespace mp

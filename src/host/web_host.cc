// The web host: the listener with the web reception in front, and in each caller's process the
// visit in a process of its own, bridged to the caller's WebSocket.
#include "host/web_host.h"

#include "host/web_reception.h"
#include "port/child_processes.h"
#include "port/web_socket_bridge.h"

namespace mp {

namespace {

// Serves the caller on socket fd, whose request is given; visit(lineFd) runs in its own process on
// a socketpair. Returns the visit's exit status (1 when it could not be started).
int RunWebVisit(int fd, const WebRequest& request, const std::function<int(int lineFd)>& visit) {
  int bridgeFd = -1;
  pid_t pid = ChildProcesses::StartLinked(fd, visit, bridgeFd);
  if (pid < 0) return 1;
  BridgeWebSocket(fd, bridgeFd, request, pid);
  ChildEnd end;
  ChildProcesses::WaitForEnd(pid, end);
  return end.exitStatus >= 0 ? end.exitStatus : 1;
}

}  // namespace

int RunWebHost(ListenerOptions options, const std::vector<std::string>& origins,
               const ListenerVisit& visit) {
  WebReception reception({origins, options.v4Prefix, options.v6Prefix});
  options.reception = &reception;
  return RunListener(options, [&reception, &visit](int fd, const std::string& network) {
    WebRequest request = reception.TakeRequest(fd);
    return RunWebVisit(fd, request, [&](int lineFd) { return visit(lineFd, network); });
  });
}

}  // namespace mp

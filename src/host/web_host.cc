// The web host: the listener with the web reception in front; each caller's process is its visit,
// whose line answers the WebSocket's handshake and carries its frames (port/web_socket_line.h).
#include "host/web_host.h"

#include "host/web_reception.h"

namespace mp {

int RunWebHost(ListenerOptions options, const std::vector<std::string>& origins,
               const WebVisit& visit) {
  WebReception reception({origins, options.v4Prefix, options.v6Prefix});
  options.reception = &reception;
  return RunListener(options, [&reception, &visit](int fd, const std::string& network) {
    WebSocketStart start = reception.TakeStart(fd);
    if (start.answer.empty()) return 1;  // not a caller the reception handed over
    return visit(fd, network, start.answer, start.arrived);
  });
}

}  // namespace mp

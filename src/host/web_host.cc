// The web host: the listener with the web reception in front, and the bridge in each caller's
// process.
#include "host/web_host.h"

#include "host/web_bridge.h"
#include "host/web_reception.h"

namespace mp {

int RunWebHost(ListenerOptions options, const ListenerVisit& visit) {
  WebReception reception;
  options.reception = &reception;
  return RunListener(options, [&reception, &visit](int fd, const std::string& network) {
    WebRequest request = reception.TakeRequest(fd);
    return RunWebVisit(fd, request, [&](int lineFd) { return visit(lineFd, network); });
  });
}

}  // namespace mp

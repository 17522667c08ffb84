// The web host: the listener with the web reception in front, and the bridge in each caller's
// process.
#include "host/web_host.h"

#include "host/web_bridge.h"
#include "host/web_reception.h"

namespace mp {

int RunWebHost(ListenerOptions options, const std::function<int(int lineFd)>& visit) {
  WebReception reception;
  options.reception = &reception;
  return RunListener(options, [&reception, &visit](int fd) {
    WebRequest request = reception.TakeRequest(fd);
    return RunWebVisit(fd, request, visit);
  });
}

}  // namespace mp

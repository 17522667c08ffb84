// The bridge: one event loop over the caller's WebSocket and the visit's socket. One message is
// carried at a time in each direction, so neither side can make the bridge hold more than a
// message. Pings and the close handshake are the WebSocket library's; a caller that answers
// nothing for a while (pings included) is taken for gone.
#include "port/web_socket_bridge.h"

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>
#include <cerrno>
#include <chrono>

namespace mp {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using boost::system::error_code;

constexpr size_t kMaxMessage = 16384;  // a caller's keys come a few bytes at a time
constexpr auto kHandshakeTime = std::chrono::seconds(10);
constexpr auto kSilenceTime = std::chrono::seconds(60);  // pinged after half of it

class Bridge {
 public:
  Bridge(int callerFd, int visitFd, pid_t visitPid)
      : ws_(asio::ip::tcp::socket(ioc_)),
        visit_(ioc_),
        signals_(ioc_, SIGTERM, SIGINT, SIGHUP),
        pid_(visitPid) {
    sockaddr_storage a{};
    socklen_t len = sizeof a;
    ::getsockname(callerFd, reinterpret_cast<sockaddr*>(&a), &len);
    error_code ec;
    ws_.next_layer().assign(a.ss_family == AF_INET6 ? asio::ip::tcp::v6() : asio::ip::tcp::v4(),
                            callerFd, ec);
    visit_.assign(visitFd, ec);
  }

  void Run(const boost::beast::http::request<boost::beast::http::empty_body>& request) {
    websocket::stream_base::timeout t;
    t.handshake_timeout = kHandshakeTime;
    t.idle_timeout = kSilenceTime;
    t.keep_alive_pings = true;
    ws_.set_option(t);
    ws_.set_option(websocket::stream_base::decorator(
        [](websocket::response_type& r) { r.set(beast::http::field::server, "moonpurse"); }));
    ws_.read_message_max(kMaxMessage);
    ws_.auto_fragment(false);
    ws_.binary(true);
    ws_.async_accept(request, [this](error_code ec) {
      if (ec) return CallerGone();
      ReadCaller();
      ReadVisit();
    });
    WaitForSignal();
    ioc_.run();
  }

 private:
  // The caller's messages, whatever their kind, carry its keys.
  void ReadCaller() {
    ws_.async_read(in_, [this](error_code ec, size_t) {
      // After the visit's end, the read is what sees the browser's answer to the close.
      if (ec) return visitEnded_ ? Finish() : CallerGone();
      asio::async_write(visit_, in_.data(), [this](error_code ec, size_t n) {
        in_.consume(n);
        if (ec) return;  // the visit has ended; its end closes the WebSocket
        ReadCaller();
      });
    });
  }

  void ReadVisit() {
    visit_.async_read_some(asio::buffer(out_), [this](error_code ec, size_t n) {
      if (ec) return VisitEnded();
      ws_.async_write(asio::buffer(out_.data(), n), [this](error_code ec, size_t) {
        if (ec) return CallerGone();
        ReadVisit();
      });
    });
  }

  // The browser closed, failed or fell silent: the visit loses its carrier.
  void CallerGone() {
    if (callerGone_ || visitEnded_) return;
    callerGone_ = true;
    error_code ec;
    visit_.close(ec);
    Finish();
  }

  // Everything the visit wrote has been sent: a normal close, waiting for the browser's.
  void VisitEnded() {
    if (callerGone_ || visitEnded_) return;
    visitEnded_ = true;
    error_code ec;
    visit_.close(ec);
    ws_.async_close(websocket::close_code::normal, [this](error_code) { Finish(); });
  }

  // Both sides are done with: the WebSocket's own timers have nothing left to time.
  void Finish() {
    error_code ec;
    beast::get_lowest_layer(ws_).close(ec);
    ioc_.stop();
  }

  // The listener's stop reaches the visit, which says goodbye; the bridge carries it out.
  void WaitForSignal() {
    signals_.async_wait([this](error_code ec, int) {
      if (ec) return;
      if (pid_ > 0) ::kill(pid_, SIGTERM);
      WaitForSignal();
    });
  }

  asio::io_context ioc_;
  websocket::stream<asio::ip::tcp::socket> ws_;
  asio::posix::stream_descriptor visit_;
  asio::signal_set signals_;
  pid_t pid_;
  beast::flat_buffer in_;
  std::array<char, 4096> out_{};
  bool callerGone_ = false;
  bool visitEnded_ = false;
};

}  // namespace

void BridgeWebSocket(int callerFd, int visitFd,
                     const boost::beast::http::request<boost::beast::http::empty_body>& request,
                     pid_t visitPid) {
  Bridge bridge(callerFd, visitFd, visitPid);
  bridge.Run(request);
}

}  // namespace mp

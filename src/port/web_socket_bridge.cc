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

#include "port/system_clock.h"
#include "port/web_socket_frames.h"

namespace mp {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using boost::system::error_code;

constexpr size_t kMaxMessage = 16384;  // a caller's keys come a few bytes at a time
constexpr auto kHandshakeTime = std::chrono::seconds(10);
constexpr auto kSilenceTime = std::chrono::seconds(60);  // pinged after half of it

// The caller's socket under the WebSocket library, with every byte read through the frame counter
// first: a caller past its bounds gets a close with code 1008 (policy violation) written here, and
// the library sees the connection end, which ends the visit as a carrier loss.
class CountedSocket {
 public:
  using executor_type = asio::ip::tcp::socket::executor_type;
  explicit CountedSocket(asio::io_context& ioc) : socket_(ioc) {}
  executor_type get_executor() { return socket_.get_executor(); }
  asio::ip::tcp::socket& socket() { return socket_; }
  void close(error_code& ec) { socket_.close(ec); }
  bool over() const { return over_; }

  template <class Buffers, class Handler>
  void async_read_some(const Buffers& buffers, Handler&& handler) {
    socket_.async_read_some(buffers, [this, buffers, h = std::forward<Handler>(handler)](
                                         error_code ec, size_t n) mutable {
      if (!ec && !Count(buffers, n)) {
        over_ = true;
        static const unsigned char kPolicyClose[] = {0x88, 0x02, 0x03, 0xf0};  // close, code 1008
        error_code ignored;
        asio::write(socket_, asio::buffer(kPolicyClose), ignored);
        socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
        ec = asio::error::connection_aborted;
        n = 0;
      }
      h(ec, n);
    });
  }

  template <class Buffers, class Handler>
  void async_write_some(const Buffers& buffers, Handler&& handler) {
    socket_.async_write_some(buffers, std::forward<Handler>(handler));
  }

  template <class Handler>
  friend void async_teardown(beast::role_type role, CountedSocket& s, Handler&& handler) {
    websocket::async_teardown(role, s.socket_, std::forward<Handler>(handler));
  }
  friend void beast_close_socket(CountedSocket& s) {
    error_code ec;
    s.socket_.close(ec);
  }

 private:
  template <class Buffers>
  bool Count(const Buffers& buffers, size_t n) {
    const int64_t now = SystemClock().MonotonicMs();
    for (auto b = asio::buffer_sequence_begin(buffers);
         b != asio::buffer_sequence_end(buffers) && n > 0; ++b) {
      const asio::mutable_buffer part = *b;
      const size_t take = std::min(n, part.size());
      if (!counter_.Feed(static_cast<const unsigned char*>(part.data()), take, now)) return false;
      n -= take;
    }
    return true;
  }
  asio::ip::tcp::socket socket_;
  FrameCounter counter_;
  bool over_ = false;
};

class Bridge {
 public:
  Bridge(int callerFd, int visitFd, pid_t visitPid)
      : ws_(ioc_), visit_(ioc_), signals_(ioc_, SIGTERM, SIGINT, SIGHUP), pid_(visitPid) {
    sockaddr_storage a{};
    socklen_t len = sizeof a;
    ::getsockname(callerFd, reinterpret_cast<sockaddr*>(&a), &len);
    error_code ec;
    ws_.next_layer().socket().assign(
        a.ss_family == AF_INET6 ? asio::ip::tcp::v6() : asio::ip::tcp::v4(), callerFd, ec);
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
  websocket::stream<CountedSocket> ws_;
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

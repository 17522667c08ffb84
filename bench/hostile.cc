// What hostile callers cost the door: XOFF held with 20 KB behind it (CPU per 10 s held), a zlib
// bomb sent after a telnet COMPRESS2 announcement (CPU per byte received), and a stream of telnet
// commands alone (IAC NOP) at the menu (CPU per megabyte, and whether the door still answers),
// and a WebSocket caller's flood of empty continuation frames (the CPU it costs until the door
// closes it with 1008).
#include <netinet/in.h>
#include <zlib.h>

#include <chrono>
#include <thread>

#include "bench_support.h"

namespace {

// All of bytes, however long the door takes to read them.
void SendAll(mp::bench::Door& door, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // MSG_DONTWAIT makes a full socket buffer return EAGAIN instead of blocking here, and ReadSome
    // then takes in the door's output. Two sides that both only wrote could otherwise wait on each
    // other for ever.
    ssize_t n = ::send(door.fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
      // A line that is gone (EPIPE, ECONNRESET) will take no more bytes, so trying again would
      // loop without end.
      return;
    } else {
      door.ReadSome(10);
    }
  }
}

bool AtMenu(mp::bench::Door& door, mp::bench::BenchDir& dir, bool telnet) {
  // The scenes that send IAC sequences ask for a telnet line. The last Step waits for the menu
  // prompt and presses nothing, so the door is left waiting there.
  door.Start(dir, {}, "", -1, telnet);
  return door.ToMenu("hostile") && door.Step("Enter the number of your choice:", "");
}

}  // namespace

// Each scene has its own block, so its door and directory go out of scope before the next begins.
// A SHORT row leaves the exit status at 0; 1 means a scene could not be set up.
int main() {
  {
    mp::bench::BenchDir dir;
    mp::bench::Door door;
    if (!AtMenu(door, dir, false)) {
      std::fprintf(stderr, "the door did not reach the menu\n");
      return 1;
    }
    door.Send("\x13");
    SendAll(door, std::string(20000, 'x'));
    // The door gets half a second to take in the burst before the first CPU reading, so the figure
    // covers holding the bytes and not their arrival.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    int64_t cpu0 = mp::bench::CpuNs(door.pid);
    std::this_thread::sleep_for(std::chrono::seconds(10));
    double cpuMs = static_cast<double>(mp::bench::CpuNs(door.pid) - cpu0) / 1e6;
    // XON releases the held output before the line is closed.
    door.Send("\x11");
    ::close(door.fd);
    door.fd = -1;
    door.Wait();
    mp::bench::Report("CPU during 10 s of XOFF with 20 KB behind it", mp::bench::Fmt("%.3f ms", cpuMs), "-",
                      "< 1 ms", cpuMs < 1.0 ? "ok" : "SHORT");
  }
  {
    std::string zeros(size_t{256} << 20, '\0');
    // compress2 reads size as the room available and writes back the length used, so the buffer
    // starts at the worst case and is trimmed afterwards. Deflate shrinks zeros about 1000 to 1,
    // which makes 256 MB roughly 260 KB.
    uLongf size = compressBound(zeros.size());
    std::string bomb(size, '\0');
    compress2(reinterpret_cast<Bytef*>(bomb.data()), &size, reinterpret_cast<const Bytef*>(zeros.data()),
              zeros.size(), Z_BEST_COMPRESSION);
    bomb.resize(size);
    mp::bench::BenchDir dir;
    mp::bench::Door door;
    if (!AtMenu(door, dir, true)) {
      std::fprintf(stderr, "the door did not reach the menu\n");
      return 1;
    }
    door.Send("\x13x");  // output held: the door only reads
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    int64_t cpu0 = mp::bench::CpuNs(door.pid);
    // IAC SB 86 IAC SE is the telnet marker after which the line carries a zlib stream, so the
    // bomb must follow it directly.
    SendAll(door, std::string("\xff\xfa\x56\xff\xf0", 5) + bomb);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // Nanoseconds become microseconds, divided by the compressed bytes sent and not by the
    // inflated size. At about 260,000 bytes, the 10 us limit allows some 2.6 s of CPU.
    double perByteUs = static_cast<double>(mp::bench::CpuNs(door.pid) - cpu0) / 1e3 / static_cast<double>(bomb.size());
    ::close(door.fd);
    door.fd = -1;
    door.Wait();
    mp::bench::Report("CPU per byte of a COMPRESS2 zlib bomb (" + std::to_string(bomb.size() / 1024) + " KB)",
                      mp::bench::Fmt("%.3f us", perByteUs), "256 MB inflated", "< 10 us",
                      perByteUs < 10.0 ? "ok" : "SHORT");
  }
  {
    mp::bench::BenchDir dir;
    mp::bench::Door door;
    if (!AtMenu(door, dir, true)) {
      std::fprintf(stderr, "the door did not reach the menu\n");
      return 1;
    }
    std::string nops;
    for (int i = 0; i < (8 << 20); ++i) nops += "\xff\xf1";  // 16 MB of IAC NOP
    int64_t cpu0 = mp::bench::CpuNs(door.pid);
    SendAll(door, nops);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The stream is 8,388,608 pairs of 2 bytes, hence 16 MB. 800 ms of CPU over all of it would be
    // 50 ms per MB, just missing the goal.
    double perMbMs = static_cast<double>(mp::bench::CpuNs(door.pid) - cpu0) / 1e6 / 16.0;
    // Marked after the flood, so only text that arrives in answer to the key counts.
    const size_t mark = door.received.size();
    door.Send("5");
    const bool answers = door.WaitFor("Press [ENTER] to continue...", mark);
    ::close(door.fd);
    door.fd = -1;
    door.Wait();
    mp::bench::Report("CPU per MB of telnet commands alone (IAC NOP, 16 MB at the menu)",
                      mp::bench::Fmt("%.2f ms", perMbMs), answers ? "menu still answers" : "MENU LOST",
                      "< 50 ms", perMbMs < 50.0 && answers ? "ok" : "SHORT");
  }
  {
    mp::bench::BenchDir dir;
    mp::bench::Listener l = mp::bench::StartListenerWith(dir.binary(), dir.path(), "--listen-web", 4);
    if (l.port == 0) {
      std::fprintf(stderr, "the web listener did not start\n");
      return 1;
    }
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(l.port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string raw;
    bool open = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    const std::string hello =
        "GET /ws HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
        "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
    open = open && ::send(fd, hello.data(), hello.size(), MSG_NOSIGNAL) > 0;
    // One wait of up to ms and one read. The server's frames stay in raw with their headers; their
    // payload is unmasked, so plain searches still find text in it. End of stream clears open,
    // which ends the loops below.
    auto pump = [&](int ms) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, ms) <= 0) return;
      char buf[65536];
      const ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
      if (n > 0) raw.append(buf, static_cast<size_t>(n));
      if (n == 0) open = false;
    };
    for (int64_t end = mp::bench::NowNs() + 10000000000LL;
         open && raw.find("Press [Q]") == std::string::npos && mp::bench::NowNs() < end;)
      pump(50);
    // An empty binary frame that does not end its message, then empty continuations without end.
    const std::string empty = std::string("\x02\x80", 2) + std::string(4, '\x5a');
    std::string chunk = empty;
    // The length 2 is given because the frame starts with a NUL, which would end a plain literal.
    // Each frame is 6 bytes (two of header, four of mask, no payload), so a chunk is 10,001 frames
    // or 60,006 bytes.
    for (int i = 0; i < 10000; ++i) chunk += std::string("\x00\x80", 2) + std::string(4, '\x5a');
    const int64_t start = mp::bench::NowNs();
    while (open && mp::bench::NowNs() - start < 10000000000LL) {
      if (::send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL | MSG_DONTWAIT) < 0 && errno != EAGAIN) break;
      // Reads without waiting, so the door's close is noticed while the flood is still going out.
      pump(0);
    }
    while (open && mp::bench::NowNs() - start < 15000000000LL) pump(50);
    const double closedMs = static_cast<double>(mp::bench::NowNs() - start) / 1e6;
    // A close frame (0x88) with a two-byte payload, 0x03f0: 3 * 256 + 240 = 1008. A line closed in
    // another way does not meet the goal.
    const bool policy = raw.find(std::string("\x88\x02\x03\xf0", 4)) != std::string::npos;
    ::close(fd);
    // CPU is counted when a visit is reaped, so the listener gets time to reap this one before it
    // is stopped.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const double cpuMs = mp::bench::StopListener(l);
    mp::bench::Report("CPU of a WebSocket flood of empty frames, until closed",
                      mp::bench::Fmt("%.1f ms", cpuMs),
                      mp::bench::Fmt(policy ? "closed 1008 after %.0f ms" : "NOT CLOSED (%.0f ms)", closedMs),
                      "< 100 ms", cpuMs < 100.0 && policy ? "ok" : "SHORT");
  }
  return 0;
}

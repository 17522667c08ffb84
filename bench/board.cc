// A full board through the primitives, on a descriptor line over a socketpair: the write() calls
// it takes and its bytes, drawn as the door draws it and handed to the kernel at the input wait;
// and a 2 KB screen sent through SendString in small pieces.
#include <string>

#include "bench_support.h"
#include "terminal/output.h"
#include "port/fd_line.h"
#include "port/port.h"
#include "terminal/screens.h"
#include "terminal/terminal_parts.h"

namespace {

struct LineRig {
  LineRig() {
    ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv);
    Parts(t).port.UseLine(mp::MakeFdLine(sv[1], sv[1], false), {}, 1);
  }
  ~LineRig() {
    Parts(t).port.GetLine()->Close();
    ::close(sv[0]);
    ::close(sv[1]);
  }
  size_t Drain() {
    char buf[65536];
    size_t total = 0;
    ssize_t n;
    while ((n = ::recv(sv[0], buf, sizeof buf, MSG_DONTWAIT)) > 0) total += static_cast<size_t>(n);
    return total;
  }
  int sv[2];
  mp::Terminal t;
};

}  // namespace

int main() {
  mp::bench::BenchDir dir;
  const char* boards[] = {"GAMEMENU", "DICE", "HANGMAN", "WALLET", "LOTTO"};
  for (const char* board : boards) {
    LineRig rig;
    long before = Parts(rig.t).port.GetLine()->WriteCalls();
    int64_t start = mp::bench::NowNs();
    mp::ShowScreen(rig.t, dir.path() + board + ".ANS", mp::VisitMode::Remote);
    mp::MoveCursor(rig.t, 2, 4);
    mp::PrintBoth(rig.t, "Enter the number of your choice:         ", ";");
    mp::FlushBoth(rig.t);  // what the input wait does
    double us = static_cast<double>(mp::bench::NowNs() - start) / 1000.0;
    long writes = Parts(rig.t).port.GetLine()->WriteCalls() - before;
    size_t bytes = rig.Drain();
    mp::bench::Report(std::string("write() calls for the full ") + board + " board",
                      std::to_string(writes) + " writes, " + std::to_string(bytes) + " bytes",
                      mp::bench::Fmt("%.0f us to draw", us), "<= 3 writes", writes <= 3 ? "ok" : "SHORT");
  }
  {
    LineRig rig;
    std::string piece = "\x1b[1;37m012345678";  // 16 bytes, as the primitives send them
    long before = Parts(rig.t).port.GetLine()->WriteCalls();
    int64_t start = mp::bench::NowNs();
    for (int i = 0; i < 128; ++i) mp::SendString(Parts(rig.t).port, piece);
    mp::FlushOutput(Parts(rig.t).port);
    double us = static_cast<double>(mp::bench::NowNs() - start) / 1000.0;
    long writes = Parts(rig.t).port.GetLine()->WriteCalls() - before;
    size_t bytes = rig.Drain();
    mp::bench::Report("a 2 KB screen through SendString (128 pieces)",
                      std::to_string(writes) + " writes, " + std::to_string(bytes) + " bytes",
                      mp::bench::Fmt("%.1f us wall", us), "a handful of writes", writes <= 3 ? "ok" : "SHORT");
  }
  return 0;
}

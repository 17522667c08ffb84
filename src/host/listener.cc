// The telnet listener: one wait over the listening socket, the host's signals and the busy callers
// being let go; a child process per accepted caller.
#include "host/listener.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "common/caller_log.h"
#include "common/clock.h"
#include "common/visit_ending.h"
#include "port/child_processes.h"
#include "port/log_output.h"
#include "port/system_clock.h"
#include "port/visit_report.h"
#include "store/data_file.h"

namespace mp {

namespace {

constexpr int kMaxLingering = 1024;  // busy callers being let go at once; beyond, closed at once
constexpr int64_t kLingerMs = 2000;  // how long a busy caller may take to read its line
// How long children get at the stop to save and say goodbye: a save may wait for another node's
// lock up to its own deadline.
int64_t StopGraceMs() { return LockWaitMs() + 3000; }
constexpr int64_t kLogDrainMs = 1000;  // how long the last log lines may take at the stop

int64_t NowMs() { return SystemClock().MonotonicMs(); }

// A caller being served: who, and since when.
struct Visit {
  std::string peer;
  std::string network;  // the peer's network (port/net_address.h), for the per-address limit
  int64_t startMs;
  int reportFd = -1;  // the child's report of the caller's balances
};

// The listener's log lines, queued in front of an output that never makes the listener wait.
LogOutput& ListenerLog() {
  static LogOutput log;
  return log;
}

// One line per caller on standard output, once the visit has ended or the caller is turned away.
void LogCaller(const std::string& peer, pid_t pid, const std::string& ending, int64_t startMs,
               const std::string& balances = "") {
  CallerRecord r;
  r.balances = balances;
  r.endedAt = LocalTimeNow();
  r.peer = peer;
  r.pid = pid;
  r.ending = ending;
  r.lengthMs = NowMs() - startMs;
  ListenerLog().Add(CallerLogLine(r));
}

}  // namespace

void LogTurnedAway(const PeerAddress& peer, const std::string& why, int64_t lengthMs) {
  LogCaller(AddressText(peer), 0, why, NowMs() - lengthMs);
}

namespace {

// How a visit's process ended, in the log's words.
std::string EndingOf(const ChildEnd& end) {
  if (end.exitStatus >= 0) return DescribeEndingStatus(end.exitStatus);
  if (end.signal != 0) return "signal " + std::to_string(end.signal);
  return "unknown";
}

// A busy caller: told so, its sending side shut, and what it still sends read and dropped until
// it closes (closing with unread bytes would reset the connection and could lose the line).
struct Lingering {
  int fd;
  int64_t deadline;
};

class Listener {
 public:
  Listener(const ListenerOptions& o, const ListenerVisit& visit) : options_(o), visit_(visit) {}

  int Run() {
    if (!ListenerLog().Open(options_.logPath)) {
      std::printf("moonpurse: cannot open the log %s: %s\n", options_.logPath.c_str(),
                  std::strerror(errno));
      return 1;
    }
    RaiseDescriptorLimit();  // a burst of callers is a descriptor each
    if (!processes_.Open()) {
      std::printf("moonpurse: cannot listen: %s\n", std::strerror(errno));
      return 1;
    }
    if (!Bind()) return 1;
    while (!processes_.stopAsked()) {
      WaitForEvents();
      processes_.TakeSignals();
      Reap();
      if (processes_.stopAsked()) break;
      AcceptCallers();
      if (options_.reception) ServeReception();
      ServeLingering(false);
      ListenerLog().Flush();
    }
    Stop();
    return 0;
  }

 private:
  bool Bind() {
    fd_ = ListenOn(options_.address, options_.backlog);
    if (fd_ < 0) {
      std::printf("moonpurse: cannot listen on %s: %s\n",
                  AddressText(options_.address.addr).c_str(), std::strerror(errno));
      std::fflush(stdout);
      return false;
    }
    ListenerLog().Add("moonpurse: listening on " + AddressText(BoundAddress(fd_)) + ", at most " +
                      std::to_string(options_.maxCallers) + " callers at once, " +
                      std::to_string(options_.maxPerAddress) + " from one network\n");
    return true;
  }

  void WaitForEvents() {
    std::vector<Waited> w = {{processes_.signalFd(), false}};
    int64_t next = kNoDeadline;
    // A full reception takes no connection before it has room: the listening socket waits.
    const int64_t room = options_.reception ? options_.reception->RoomAtMs() : 0;
    if (room <= NowMs())
      w.push_back({fd_, false});
    else
      next = room;
    for (const Lingering& l : lingering_) {
      w.push_back({l.fd, false});
      next = std::min(next, l.deadline);
    }
    if (options_.reception) options_.reception->Watch(w, next);
    if (ListenerLog().Waiting()) w.push_back({ListenerLog().fd(), true});
    WaitForAny(w, next, SystemClock());
  }

  void Reap() {
    ChildEnd end;
    while (ChildProcesses::ReapEnded(end)) Ended(end);
  }

  void Ended(const ChildEnd& end) {
    auto child = children_.find(end.pid);
    if (child == children_.end()) return;
    LogCaller(child->second.peer, end.pid, EndingOf(end), child->second.startMs,
              TakeReport(child->second.reportFd));
    children_.erase(child);
  }

  // Reads what the reception's connections sent and admits those that became callers.
  void ServeReception() {
    arriving_ = options_.reception->Serve(NowMs());
    for (Arrival& a : arriving_) {
      Admit(a);
      a.fd = -1;
    }
    arriving_.clear();
  }

  // Whether the reception can take a connection now; when it cannot, it has read what arrived.
  bool ReceptionHasRoom() {
    if (options_.reception->RoomAtMs() <= NowMs()) return true;
    ServeReception();
    return options_.reception->RoomAtMs() <= NowMs();
  }

  // Takes every waiting connection. A full reception reads what arrived before it takes another,
  // so that in a burst each head is read as it comes, and the rest wait in the kernel's queue
  // until there is room: a connection is put out only once it has had its while to send.
  void AcceptCallers() {
    for (;;) {
      if (options_.reception && !ReceptionHasRoom()) return;
      Arrival a;
      int caller = AcceptWaiting(fd_, a.peer);
      if (caller < 0) return;
      if (options_.reception) {
        options_.reception->Take(caller, a.peer);
        continue;
      }
      a.fd = caller;
      Admit(a);
    }
  }

  // A caller gets a node of its own, or its busy text when every node, or every node its host
  // may have, is taken.
  void Admit(const Arrival& a) {
    Reap();
    const Visit visit{AddressText(a.peer), NetworkOf(a.peer, options_.v4Prefix, options_.v6Prefix),
                      NowMs()};
    bool full = static_cast<int>(children_.size()) >= options_.maxCallers;
    if (options_.maxPerAddress > 0) {
      int fromHost = 0;
      for (const auto& [pid, v] : children_) fromHost += v.network == visit.network;
      full = full || fromHost >= options_.maxPerAddress;
    }
    if (full || !StartVisit(a.fd, visit)) {
      TurnAway(a.fd, options_.reception ? options_.reception->BusyReply(a.fd) : kAllNodesBusy);
      LogCaller(visit.peer, 0, "busy", visit.startMs);
    } else {
      CloseDescriptor(a.fd);
    }
  }

  // The child leaves the listener's descriptors behind before it is the visit.
  void LetGo(int caller) {
    CloseDescriptor(fd_);
    if (ListenerLog().fd() > 2) CloseDescriptor(ListenerLog().fd());
    for (const Lingering& l : lingering_) CloseDescriptor(l.fd);
    if (options_.reception) options_.reception->CloseDescriptors();
    for (const Arrival& a : arriving_)
      if (a.fd >= 0 && a.fd != caller) CloseDescriptor(a.fd);
    for (const auto& [pid, other] : children_)
      if (other.reportFd >= 0) CloseDescriptor(other.reportFd);
  }

  bool StartVisit(int caller, const Visit& visit) {
    ReportPipe report;
    const bool reporting = OpenReportPipe(report);
    pid_t pid = processes_.StartCaller(
        [&] {
          LetGo(caller);
          if (reporting) CloseDescriptor(report.readFd);
        },
        [&] {
          if (reporting) SetVisitReport(report.writeFd);
          return visit_(caller, visit.network);
        });
    if (reporting) CloseDescriptor(report.writeFd);
    if (pid < 0) {
      if (reporting) CloseDescriptor(report.readFd);
      return false;
    }
    children_[pid] = visit;
    children_[pid].reportFd = reporting ? report.readFd : -1;
    return true;
  }

  void TurnAway(int caller, const std::string& busy) {
    SendAtOnce(caller, busy);
    ShutSending(caller);
    if (static_cast<int>(lingering_.size()) >= kMaxLingering) {
      CloseDescriptor(caller);
      return;
    }
    MakeNonBlocking(caller);
    lingering_.push_back({caller, NowMs() + kLingerMs});
  }

  void ServeLingering(bool closeAll) {
    int64_t now = NowMs();
    std::vector<Lingering> still;
    for (const Lingering& l : lingering_) {
      bool done = !DropArrived(l.fd);
      if (closeAll || done || now >= l.deadline) {
        CloseDescriptor(l.fd);
      } else {
        still.push_back(l);
      }
    }
    lingering_.swap(still);
  }

  void Stop() {
    CloseDescriptor(fd_);
    ServeLingering(true);
    if (options_.reception) options_.reception->CloseAll();
    for (const auto& [pid, visit] : children_) ChildProcesses::AskToStop(pid);
    int64_t end = NowMs() + StopGraceMs();
    while (!children_.empty() && NowMs() < end) {
      WaitForAny({{processes_.signalFd(), false}}, NowMs() + 100, SystemClock());
      processes_.TakeSignals();
      Reap();
    }
    for (const auto& [pid, visit] : children_) ChildProcesses::Kill(pid);
    while (!children_.empty()) {
      ChildEnd ended;
      pid_t pid = children_.begin()->first;
      if (ChildProcesses::WaitForEnd(pid, ended))
        Ended(ended);
      else
        children_.erase(pid);
    }
    // The last lines get a moment to go out; a log nobody reads does not hold the stop.
    end = NowMs() + kLogDrainMs;
    while (ListenerLog().Waiting() && NowMs() < end) {
      WaitForAny({{ListenerLog().fd(), true}}, end, SystemClock());
      ListenerLog().Flush();
    }
  }

  const ListenerOptions& options_;
  const ListenerVisit& visit_;
  ChildProcesses processes_;
  int fd_ = -1;
  std::map<pid_t, Visit> children_;
  std::vector<Lingering> lingering_;
  std::vector<Arrival> arriving_;  // callers the reception handed over, not yet admitted
};

}  // namespace

int RunListener(const ListenerOptions& options, const ListenerVisit& visit) {
  Listener listener(options, visit);
  return listener.Run();
}

}  // namespace mp

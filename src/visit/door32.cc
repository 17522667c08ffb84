// The caller's line as a DOOR32.SYS names it.
#include "visit/door32.h"

#include <limits>

#include "common/numbers.h"
#include "common/text.h"
#include "port/fd_line.h"
#include "store/data_file.h"
#include "visit/drop_files.h"

namespace mp {

namespace {

// The values are the numbers written in the file, so ChooseDoor32Line can switch on the number
// read, unknown ones included.
enum CommType { kLocal = 0, kSerial = 1, kTelnet = 2 };

constexpr std::string_view kNoLine = "No caller's line for this visit: LOCAL keys only.";
// A BBS that writes no descriptor for a telnet caller waits for the door to connect to it.
constexpr std::string_view kConnectHint =
    "A BBS that listens for its doors needs --line connect:HOST:PORT.\n";

bool Usable(HandleKind kind) {
  return kind == HandleKind::Socket || kind == HandleKind::Tty ||
         kind == HandleKind::ControllingTty;
}

// The range is checked while the value is still a double, because converting one that does not fit
// an int is undefined. Whatever is out of range becomes -1, like a file that names no descriptor.
int HandleValue(const std::string& line) {
  double v = NumericValue(line);
  if (v < -1 || v > std::numeric_limits<int>::max()) return -1;
  return static_cast<int>(v);
}

}  // namespace

bool IsDoor32Path(std::string_view path) {
  // The name may stand anywhere in the path, in a directory's name too, just as FindDropFileKind
  // tests it.
  return UpperAscii(path).find(kDoor32Name) != std::string::npos;
}

Door32Line ChooseDoor32Line(int commType, int handle, HandleKind kind) {
  Door32Line d;
  switch (commType) {
    // A local caller without a socket is an ordinary case, so it gets no line and no note.
    case kLocal: d.open = d.telnet = kind == HandleKind::Socket; return d;
    case kSerial:
    case kTelnet:
      // A serial type on a socket is opened too, but without telnet.
      if (Usable(kind)) {
        d.open = true;
        d.telnet =
            commType == kTelnet && kind == HandleKind::Socket;  // a tty's BBS does the telnet
      } else {
        d.note = "DOOR32.SYS: comm handle " + std::to_string(handle) +
                 " is not an open socket or tty.\n";
        if (commType == kTelnet && handle < 0) d.note += kConnectHint;
      }
      break;
    default:
      d.note = "DOOR32.SYS: comm type " + std::to_string(commType) + " is not 0, 1 or 2.\n";
      break;
  }
  // The notes above end in a line break, so this sentence stands on a line of its own. An empty
  // note stays empty, which tells the caller there is nothing to show.
  if (!d.note.empty()) d.note += kNoLine;
  return d;
}

std::string ApplyDoor32Line(LineChoice& choice, const std::string& dropFilePath, int& portNumber) {
  if (!IsDoor32Path(dropFilePath)) return "";
  // The file is not read at all here, so one that is too short does no harm when an option chose
  // the line.
  if (choice.kind != LineChoice::Kind::Default) {
    portNumber = 1;
    return "";
  }
  const std::string content = ReadWholeFile(dropFilePath, kSmallFileCap);
  // Both lines are fetched before choice or portNumber changes, so a throw leaves them as they
  // were.
  const std::string typeLine = NthLineOf(content, 1);
  const std::string handleLine = NthLineOf(content, 2);
  const int commType = static_cast<int>(NumericValue(typeLine));
  const int handle = HandleValue(handleLine);
  const HandleKind kind = DescribeHandle(handle);
  Door32Line d = ChooseDoor32Line(commType, handle, kind);
  // Type 2 with handle 5 on a socket gives port 1, fd 5 and telnet; an unusable handle gives port
  // 0 and leaves choice alone.
  portNumber = d.open ? 1 : 0;
  if (d.open) {
    choice.kind = LineChoice::Kind::Fd;
    choice.fd = handle;
    // Telnet asked for by the options stays on even when the file's type does not call for it.
    choice.telnet = choice.telnet || d.telnet;
  }
  return d.note;
}

}  // namespace mp

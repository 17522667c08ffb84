// The descriptor line: the caller on descriptors the door inherited or a serial device it opens.
#pragma once

#include <memory>
#include <string>

#include "port/line.h"
#include "port/line_choice.h"

namespace mp {

// A line on descriptors the door inherited: inFd for reading, outFd for writing (the same for a
// socket or tty). A tty is put in raw mode until Close(); nothing else about it changes (the speed,
// data bits and parity stay as the BBS set them). ownsFds closes them at Close().
std::unique_ptr<Line> MakeFdLine(int inFd, int outFd, bool ownsFds);

// A serial device opened by path, in raw mode, speed kept. Null when it cannot be opened.
std::unique_ptr<Line> OpenDeviceLine(const std::string& path);
// A serial device already open on fd (not closed at Close()); null when fd is not a tty.
std::unique_ptr<Line> AdoptDeviceLine(int fd);

// What an inherited descriptor is.
HandleKind DescribeHandle(int fd);

}  // namespace mp

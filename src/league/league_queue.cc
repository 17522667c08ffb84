// The spool and the outbound's .flo files.
#include "league/league_queue.h"

#include <cinttypes>
#include <cstdio>

#include "league/bso_names.h"
#include "store/data_file.h"
#include "store/folder.h"

namespace mp {

namespace {

// Packets wait in one spool folder per destination board until the mailer takes them. SpoolPacket
// writes the bytes, and QueueSpooled later goes through the members and has QueueFor list each
// one's waiting files in that board's .flo. The spool folder is itself the record of what is
// outstanding, so a packet that could not be listed needs no other note. SpoolPacket has to come
// before QueueSpooled, or the new packet stays unlisted until a later run.
std::string SpoolRoot(const League& league) {
  return league.dataPath + std::string(kSpoolFolderName) + "/";
}

// "2-250-1/": a board's folder in the spool.
std::string SpoolFolder(const League& league, const FtnAddress& to) {
  return SpoolRoot(league) + std::to_string(to.zone) + "-" + std::to_string(to.net) + "-" +
         std::to_string(to.node) + "/";
}

// Lists a board's spooled packets in its .flo under the outbound's busy flag; false when the
// mailer holds the flag.
bool QueueFor(const League& league, const FtnAddress& to) {
  const std::string spool = SpoolFolder(league, to);
  std::vector<std::string> files;
  for (std::string& name : PlainFileNames(spool))
    if (IsPacketFileName(name)) files.push_back(std::move(name));
  if (files.empty()) return true;
  const std::string folder = OutboundFolderFor(league.config.outbound, league.config.hub.zone, to);
  EnsureFolder(folder);
  const std::string base = folder + BsoNodeName(to);
  const std::string busy = base + ".bsy";
  // Creating the flag is also the test for it, so there is no gap between looking and taking. The
  // .flo is read only after this, since its content may change while another program holds the
  // flag.
  if (!CreateNewFile(busy, std::to_string(0) + "\n", 0644)) return false;
  try {
    const std::string flo = base + ".flo";
    const std::string listed = ReadFileIfExists(flo).value_or("");
    std::string add;
    for (const std::string& name : files) {
      const std::string line = FloLineSendAndDelete(spool + name);
      if (listed.find(line) == std::string::npos) add += line;
    }
    if (!add.empty()) AppendToFile(flo, add);
  } catch (...) {
    // A flag left behind after a failed read or append would make later runs take this board for
    // busy.
    RemoveFile(busy);
    throw;
  }
  RemoveFile(busy);
  return true;
}

}  // namespace

std::string PacketFileName(const LeaguePacket& p) {
  char seq[24];
  // Zero padding makes text order equal number order: sequence 42 becomes 000000000000002a. The 16
  // digits and the closing null fit in seq.
  std::snprintf(seq, sizeof seq, "%016" PRIx64, p.sequence);
  return p.tag + "-" + seq + ".mpl";
}

bool IsPacketFileName(const std::string& name) {
  // At least one character must stand before the extension, so ".mpl" alone is refused; this also
  // keeps size() - 4 from wrapping below zero.
  if (name.size() < 5) return false;
  std::string ext = name.substr(name.size() - 4);
  for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return ext == ".mpl";
}

void SpoolPacket(const League& league, const FtnAddress& to, const std::string& name,
                 const std::string& bytes) {
  const std::string folder = SpoolFolder(league, to);
  EnsureFolder(folder);
  ReplaceFileAtomically(folder + name, bytes);
}

std::vector<FtnAddress> QueueSpooled(const League& league) {
  std::vector<FtnAddress> waiting;
  for (const LeagueMember& m : league.members) {
    if (m.address == league.config.address) continue;
    if (!QueueFor(league, m.address)) waiting.push_back(m.address);
  }
  return waiting;
}

}  // namespace mp

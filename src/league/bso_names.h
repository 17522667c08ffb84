// The names of a BinkleyTerm-style outbound (BSO), as binkd and the other BSO mailers read it: the
// outbound folder of the home zone holds, per node of that zone, "NNNNnnnn.flo" (net and node in
// four lower-case hexadecimal digits each) listing the files to send it, one path a line, "^" in
// front of a file to delete once sent; "NNNNnnnn.bsy" marks a node whose mail is being worked on.
// Another zone's nodes live in a folder beside it named after the zone ("outbound.002").
#pragma once

#include <string>

#include "league/ftn_address.h"

namespace mp {

// The folder for a node's files: outbound itself (ending in "/") for the home zone, the zone's
// folder beside it otherwise; it ends in "/".
std::string OutboundFolderFor(const std::string& outbound, uint16_t homeZone, const FtnAddress& to);

// "NNNNnnnn" for a node.
std::string BsoNodeName(const FtnAddress& to);

// The line of a .flo that sends a file (an absolute path) and deletes it once sent.
std::string FloLineSendAndDelete(const std::string& file);

}  // namespace mp

// Folders the door works in beside its data files: the mailer's inbound and outbound, the league's
// spool and the folder of refused packets. Listing, making, moving into and removing, with the
// same rules as the data files (nothing followed through a link another user planted, every
// failure the RunError of its errno).
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace mp {

// The names of the plain files in a folder (no links, folders, FIFOs or devices), sorted; a
// folder that does not exist has none.
std::vector<std::string> PlainFileNames(const std::string& folder);

// Makes the folder (and its missing parents) with mode (less the umask) unless it exists; a name
// that is there but no folder throws.
void EnsureFolder(const std::string& folder, mode_t mode = 0755);

// Renames a file to name in folder (ending in "/"), never over another: when the name is taken,
// ".1", ".2", ... is added. Returns the new path.
std::string MoveIntoFolder(const std::string& path, const std::string& folder,
                           const std::string& name);

// Removes a file; one already gone is no failure.
void RemoveFile(const std::string& path);

// Creates a file that must not exist yet with the given content and mode, flushed to disk; false
// when the name is taken.
bool CreateNewFile(const std::string& path, const std::string& content, mode_t mode);

}  // namespace mp

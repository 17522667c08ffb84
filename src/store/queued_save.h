// Saves that do not queue behind one another. A node's change to a shared data file is first
// put beside the data file as a file of its own (an entry: written to a temporary name, renamed
// into place), with no lock held. Then, under the data file's lock, the holder applies every
// entry waiting there, in the order they were made, in one atomic replacement of the data file
// (temporary file, fsync, rename, the directory flushed) and only then removes the entries it
// applied. A node whose entry another holder applied meanwhile finds it gone and is done: its
// change is in the durable file. A node killed at any point leaves the data file whole and its
// entry either waiting (applied by the next save, or by a reader in memory) or already applied.
// An entry is not flushed by itself: the save returns only once the data file holding it is
// durable, and an entry that a power cut left short belongs to a save that never returned (the
// apply refuses an entry that is not whole).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "store/data_file.h"

namespace mp {

// The data file's content with the entries applied in order (each entry as SaveQueued got it).
using ApplyEntries =
    std::function<std::string(std::string content, const std::vector<std::string>& entries)>;

// Queues entry for the data file at path and sees it committed, as described above. A failure
// (the lock's wait, a write) throws RunError as the file layer does, and withdraws the entry
// unless a holder has applied it already.
// atHangup: as for FileLock.
void SaveQueued(const std::string& path, const std::string& entry, const ApplyEntries& apply,
                LockAtHangup atHangup = LockAtHangup::kEndsTheWait);

// With the data file's lock held: commits every waiting entry and returns the content that is now
// the file's ("" for none). For a holder that changes the file in its own way after.
std::string CommitWaitingEntries(const std::string& path, const ApplyEntries& apply);

// The data file's content as it will be once the waiting entries are committed, read without the
// lock and without writing anything; nullopt when neither the file nor any entry exists.
std::optional<std::string> ReadWithWaitingEntries(const std::string& path,
                                                  const ApplyEntries& apply);

}  // namespace mp

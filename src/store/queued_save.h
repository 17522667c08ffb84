// Saves that do not queue behind one another. A node's change to a shared data file is first
// appended, as one record, to the data file's queue (path + ".QUEUE"), with only a shared lock on
// the queue held for the write. Then, under the data file's lock, the holder takes the queue
// aside, applies every record it holds, in the order they were appended, in one atomic
// replacement of the data file (temporary file, fsync, rename, the directory flushed), and only
// then removes the queue it took. A node whose queue file has been removed so is done: its change
// is in the durable file. A node killed at any point leaves the data file whole and its record
// either waiting (applied by the next save, or by a reader in memory), torn (passed over: its
// save never returned) or already applied. A node that finds the data file's lock free at once
// makes no record: it applies its change with the waiting records in the same replacement.
//
// No file is made or removed for a node's save, so nodes quitting together do not hold the
// directory against one another. A record is not flushed by itself: the save returns only once
// the data file holding it is durable, and a record that a power cut left short belongs to a save
// that never returned.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/data_file.h"

namespace mp {

// Whether entries are new to the data file, or may be in it already: a holder stopped between
// its replacement of the file and its removal of the records leaves them behind, and a reader
// can find them beside the file that holds them. Entries that may be in the file already must
// change nothing that they have changed once.
enum class EntriesAre { kNew, kMaybeApplied };

// The data file's content with the entries applied in order (each entry as SaveQueued got it).
using ApplyEntries = std::function<std::string(
    std::string content, const std::vector<std::string>& entries, EntriesAre are)>;

// Queues entry for the data file at path (or, the data file's lock being free, commits it at
// once with the waiting entries) and sees it committed, as described above. A failure
// (a lock's wait, a write) throws RunError as the file layer does, and withdraws the entry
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

// One record of the queue: a head naming the save (tag: the moment it was made, in nanoseconds
// of the real clock, and the node's process, "1766700000123456789.4242") and the entry's length,
// the entry, and a tail naming the save again, so that a record cut short anywhere is known.
std::string QueueRecord(std::string_view tag, std::string_view entry);
// The record that withdraws the save tag's entry from the queue.
std::string WithdrawalRecord(std::string_view tag);

// The entries a queue's bytes hold, in order: whole records only, withdrawn ones left out.
std::vector<std::string> QueuedEntries(std::string_view queue);

}  // namespace mp

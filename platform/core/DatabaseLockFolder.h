#pragma once
// Where the embedded database engine keeps its lock and monitoring tables.
//
// The engine maps those tables from files of its lock folder (FIREBIRD_LOCK) and writes them
// through the mapping. When that folder sits on the data disk and the disk fills up, a write to a
// mapped page of a file that cannot grow kills the whole process with SIGBUS: every session of the
// host ends at once. The folder therefore lives in the user's runtime folder (memory, not the data
// disk), and it is the user's own, apart from the folder that a Firebird server of the machine
// uses, so that neither disturbs the other.
#include <QString>

// The folder for FIREBIRD_LOCK when none is given: "lumetra-firebird" in $XDG_RUNTIME_DIR, else
// "lumetra-firebird-<uid>" in /dev/shm, else in the temporary folder. It is created (mode 0700)
// and must belong to the current user; a candidate that is a link, belongs to another user or
// cannot be made is passed over. Empty when none will do.
QString DefaultDatabaseLockFolder();

// Gives FIREBIRD_LOCK the default above when it is unset or empty, and creates the folder that it
// names otherwise. Call first thing in main(), before any thread starts: it changes the
// environment. Returns the folder in use (empty when none could be chosen: the engine's own
// default then applies).
QString PrepareDatabaseLockFolder();

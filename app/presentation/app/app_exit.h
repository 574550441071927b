#pragma once
// What the program does when its event loop quits, before the host ends the
// process without tearing anything down (hostabi::endProcess): every
// database commit is already synced when it returns, the settings are
// written whole at each change; the database file is synced once more here.

namespace AppExit {

// Runs flush() when the application is about to quit. Once per process.
void install();
// Syncs what the program keeps on disk; false when something could not be
// synced (logged).
bool flush();

}  // namespace AppExit

#pragma once
// The end of the program once its event loop has returned: the application
// has made everything it keeps durable when the loop quit (see AppExit), so
// the process ends at once instead of freeing every record and widget one by
// one, which takes about a second with a large database.

#include <cstdio>
#include <cstdlib>

namespace hostabi {

[[noreturn]] inline void endProcess(int code) {
    std::fflush(nullptr);
    std::_Exit(code);
}

}  // namespace hostabi

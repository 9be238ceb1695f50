// How `kerfmark view` is stopped: SIGINT (Ctrl-C), SIGTERM or SIGHUP. Unsaved edits are never
// dropped by a single keystroke: the first Ctrl-C only warns, the next one stops. SIGTERM and
// SIGHUP come from the system or a closed terminal, which will not wait for a second one: they
// stop at once, and the caller keeps the unsaved edits in a recovery copy.
#pragma once

#include <signal.h>

#include <functional>
#include <ostream>

// The signals above, blocked in the calling thread and in every thread it starts after this, so
// that WaitForStop's thread alone takes them. Call before the first thread is started.
sigset_t BlockStopSignals();

// Waits in the calling thread for the signal that stops the server and answers it. A SIGINT
// while `unsaved()` answers true is answered with a warning on err the first time.
int WaitForStop(const sigset_t& signals, const std::function<bool()>& unsaved, std::ostream& err);

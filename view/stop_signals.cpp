/*
 * Keeps the stop signals pending by blocking them, then takes them one at a time with sigwait, so
 * no signal handler runs.
 */
#include "view/stop_signals.h"

#include <pthread.h>

sigset_t BlockStopSignals() {
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  sigaddset(&stop_signals, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  return stop_signals;
}

int WaitForStop(const sigset_t& signals, const std::function<bool()>& unsaved, std::ostream& err) {
  bool warned = false;
  for (;;) {
    int signal_number = 0;
    // A failing wait is reported as SIGTERM, which ends the loop without asking unsaved().
    if (sigwait(&signals, &signal_number) != 0) return SIGTERM;
    if (signal_number != SIGINT || warned || !unsaved()) return signal_number;
    err << "kerfmark view: unsaved changes: Ctrl-C again to quit" << std::endl;
    warned = true;
  }
}

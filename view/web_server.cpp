#include "view/web_server.h"

#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <thread>

#include "view/view_server.h"

extern char** environ;

namespace {

// Without --port: the default port, or the next free one of these.
constexpr int kPortsTried = 32;

void OpenBrowser(const std::string& url, std::ostream& err) {
  // No shell: the address is one argument of the desktop's opener.
  const char* argv[] = {"xdg-open", url.c_str(), nullptr};
  pid_t child = 0;
  if (posix_spawnp(&child, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) !=
      0) {
    err << "kerfmark: note: could not start a browser; open " << url << "\n";
    return;
  }
  std::thread([child] { waitpid(child, nullptr, 0); }).detach();
}

}  // namespace

sigset_t BlockStopSignals() {
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  return stop_signals;
}

int ServeView(ViewSession& session, HostThread& host, const ServerSetup& setup, std::ostream& out,
              std::ostream& err) {
  const sigset_t stop_signals = BlockStopSignals();
  ViewServer server(session, host, ServerLimits(), setup.token);
  std::string error;
  if (!server.Listen(setup.listen_host, setup.port, setup.port_given ? 1 : kPortsTried, error)) {
    err << "kerfmark: " << error << "\n";
    return 1;
  }

  std::atomic<bool> stopping{false};
  std::thread stopper([&server, &stopping, stop_signals] {
    int signal_number = 0;
    sigwait(&stop_signals, &signal_number);
    stopping = true;
    server.Stop();
  });

  const std::string url = server.PageUrl();
  out << "kerfmark view: serving on " << url << " (Ctrl-C stops)" << std::endl;
  if (setup.open_browser) OpenBrowser(url, err);
  server.Run();
  if (!stopping) pthread_kill(stopper.native_handle(), SIGTERM);  // the server stopped itself
  stopper.join();
  out << "kerfmark view: stopped" << std::endl;
  return 0;
}

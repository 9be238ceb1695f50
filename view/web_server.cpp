#include "view/web_server.h"

#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "view/view_server.h"

extern char** environ;

namespace {

// Without --port: the default port, or the next free one of these.
constexpr int kPortsTried = 32;

// A page in a folder only this account can read that leads the browser on to url: a command
// line is visible to every account, the token in url must not be on one. Its folder, or empty.
std::string WriteOpeningPage(const std::string& url, std::string& page) {
  const char* temp = getenv("TMPDIR");
  std::string folder =
      std::string(temp != nullptr && *temp != 0 ? temp : "/tmp") + "/kerfmark-view-XXXXXX";
  if (mkdtemp(folder.data()) == nullptr) return std::string();
  page = folder + "/open.html";
  std::ofstream out(page);
  out << "<!doctype html><meta http-equiv=\"refresh\" content=\"0; url=" << url << "\"><a href=\""
      << url << "\">kerfmark view</a>\n";
  out.close();
  if (!out) {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return std::string();
  }
  return folder;
}

// The folder of the opening page, or empty when no browser was started.
std::string OpenBrowser(const std::string& url, std::ostream& err) {
  std::string page;
  const std::string folder = WriteOpeningPage(url, page);
  // No shell: the page is one argument of the desktop's opener.
  const char* argv[] = {"xdg-open", page.c_str(), nullptr};
  pid_t child = 0;
  if (folder.empty() || posix_spawnp(&child, "xdg-open", nullptr, nullptr,
                                     const_cast<char* const*>(argv), environ) != 0) {
    err << "kerfmark: note: could not start a browser; open the address above\n";
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    return std::string();
  }
  std::thread([child] { waitpid(child, nullptr, 0); }).detach();
  return folder;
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
  const std::string opening = setup.open_browser ? OpenBrowser(url, err) : std::string();
  server.Run();
  if (!opening.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(opening, ignored);
  }
  if (!stopping) pthread_kill(stopper.native_handle(), SIGTERM);  // the server stopped itself
  stopper.join();
  out << "kerfmark view: stopped" << std::endl;
  return 0;
}

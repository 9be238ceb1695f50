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

#include "view/output_lock.h"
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

// False, having said why, when another server edits the same file: two pages saving over each
// other would lose one's work. A lock that cannot be made is only a note.
bool TakeOutputLock(OutputLock& lock, const std::string& output_path, const std::string& url,
                    std::ostream& err) {
  std::string holder, error;
  switch (lock.Take(output_path, url, holder, error)) {
    case OutputLock::Outcome::kHeld: return true;
    case OutputLock::Outcome::kTaken:
      err << "kerfmark: " << output_path << " is open in another kerfmark view"
          << (holder.empty() ? std::string() : " at " + holder)
          << ": use that page, or give another -o\n";
      return false;
    case OutputLock::Outcome::kFailed:
      err << "kerfmark: note: " << error << "; a second view of " << output_path
          << " would not be noticed\n";
      return true;
  }
  return true;
}

// Unsaved edits of a server stopped without the user's word go to a recovery copy: 0 when
// there were none or they were kept, 1 when they could not be.
int KeepUnsaved(ViewSession& session, HostThread& host, std::ostream& err) {
  bool unsaved = false, kept = false;
  std::string path, error;
  host.Run([&] {
    unsaved = session.Unsaved();
    if (unsaved) kept = session.WriteRecovery(path, error);
  });
  if (!unsaved) return 0;
  if (kept) {
    err << "kerfmark view: unsaved changes written to " << path << std::endl;
    return 0;
  }
  err << "kerfmark: unsaved changes lost: " << error << std::endl;
  return 1;
}

}  // namespace

int ServeView(ViewSession& session, HostThread& host, const ServerSetup& setup, std::ostream& out,
              std::ostream& err) {
  const sigset_t stop_signals = BlockStopSignals();
  ViewServer server(session, host, ServerLimits(), setup.token);
  std::string error;
  if (!server.Listen(setup.listen_host, setup.port, setup.port_given ? 1 : kPortsTried, error)) {
    err << "kerfmark: " << error << "\n";
    return 1;
  }
  // The lock file names the address without the token: others may read it.
  const std::vector<std::string>& hosts = server.hosts();
  const std::string address = "http://" + (hosts.size() > 2 ? hosts.back() : hosts.front()) + "/";
  OutputLock lock;
  if (!setup.output_path.empty() && !TakeOutputLock(lock, setup.output_path, address, err)) {
    return 1;
  }

  std::atomic<bool> stopping{false};
  std::atomic<int> stop_signal{0};
  std::thread stopper([&] {
    const auto unsaved = [&session, &host] {
      bool answer = false;
      host.Run([&] { answer = session.Unsaved(); });
      return answer;
    };
    stop_signal = WaitForStop(stop_signals, unsaved, err);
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
  const bool confirmed = stopping && stop_signal == SIGINT;  // a Ctrl-C, after the warning if any
  const int status = confirmed ? 0 : KeepUnsaved(session, host, err);
  out << "kerfmark view: stopped" << std::endl;
  return status;
}

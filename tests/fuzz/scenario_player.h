// ScenarioPlayer: plays a scenario into the plug-in module through a session, and checks after
// every event that the plug-in left the host as it may: requests well formed, documents cut
// soundly or not at all, and nothing of its own allocated.
#pragma once

#include <string>

#include "host/session.h"
#include "scenario.h"

namespace fuzz {

class ScenarioPlayer {
 public:
  // The session has the plug-in loaded and bound to the stand-in host, and keeps it so.
  explicit ScenarioPlayer(standin::Session& session);

  // "" when every check held after every event, else which step broke which. The plug-in is
  // brought to a known state first (deactivated, no document) and left so afterwards, since the
  // scenario's documents die with it.
  std::string Play(Scenario& scenario);

  // What the plays so far made the plug-in do: a harness that never cuts checks nothing.
  struct Tally {
    int64_t events = 0;
    int64_t edit_notices = 0;   // requests 301: releases that cut
    int64_t faces_deleted = 0;  // faces replaced by pieces
  };
  const Tally& tally() const { return tally_; }

 private:
  std::string Send(Scenario& scenario, const Step& step);
  void SendUnchecked(int32_t code, int32_t state);

  standin::Session& session_;
  uint32_t product_ = 0, id_ = 0;
  Tally tally_;
};

// Loads the plug-in module built beside the running program into a session that stays for the
// whole process, as the host keeps its plug-ins; null, with the reason in *error, when it fails.
standin::Session* KeptPluginSession(std::string* error);

}  // namespace fuzz

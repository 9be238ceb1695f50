// The plug-in module, loaded once per process and kept until the process ends, as the host
// keeps it: its single plug-in object is never destroyed, so the module must stay mapped.
#pragma once

#include <string>

#include "host/session.h"

// The session holding the module at path, loading it on first use; a path is taken as given,
// so a bare name is a file in the current folder, never one the loader searches for. Null, with
// error set, when the module cannot be loaded; a failed path is tried again on the next call.
standin::Session* LoadedPlugin(const std::string& path, std::string& error);

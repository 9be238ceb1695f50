// A copy of the built plug-in module under a name of its own, so that loading it gives a module
// that no other test has called: its plug-in object not yet made, its host table not yet bound.
#pragma once

#include <string>

// The copy's path beside the test program, a new name on each call in each process; empty when it
// cannot be made. The copy's name is removed when the process ends; the loaded module
// stays mapped until then, as the host keeps it.
std::string FreshModuleCopy();

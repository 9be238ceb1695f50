// How the program ends, alike for both commands, as --help documents it.
#pragma once

enum ExitStatus : int {
  kExitCut = 0,         // the gesture cut something; outputs written
  kExitError = 1,       // unreadable input, a missing plug-in, an output that could not be written
  kExitUsage = 2,       // the command line itself is wrong
  kExitNothingCut = 3,  // the gesture cut nothing; outputs written all the same, unchanged
};

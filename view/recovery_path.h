// Where a recovery copy of the unsaved mesh goes: beside a file, under a name no file has.
#pragma once

#include <string>

// "DIR/NAME-recovered.EXT", else with "-2" ... "-99" added: the first that names no file, so
// that no copy, earlier or of anyone's, is written over. Empty when all are taken.
std::string RecoveryPath(const std::string& beside, const std::string& extension);

// FindEventArgument: the value of a key in the host's argument list.
#pragma once

#include "frame/host_interface.h"

// The value of the first pair whose key equals `key` exactly (case-sensitive), or null. A null
// list, an absent key and a key present with a null value all give null.
void* FindEventArgument(const char* key, const KeyValue* list);

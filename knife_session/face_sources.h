// Which old face each face a cut (or a weld after it) added came from.
#pragma once

#include <stdint.h>

#include <vector>

#include "host/host_state.h"
#include "host/object.h"

// By face slot of object: the face whose pieces it is, or -1. edits are AddFace and DeleteFace
// calls in order: the pieces of a face are added just before it is deleted.
std::vector<int32_t> SourcesOf(const standin::Object& object,
                               const std::vector<standin::LoggedCall>& edits);

// The two calls that say, as the cut's own edits do, that piece replaced source.
void LogPiece(std::vector<standin::LoggedCall>& edits, const standin::Object& object,
              int32_t piece);
void LogReplaced(std::vector<standin::LoggedCall>& edits, const standin::Object& object,
                 int32_t source);

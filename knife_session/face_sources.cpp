/*
 * Reads and writes the log that ties added faces to the face they replaced. SourcesOf replays it
 * for one object, while LogPiece and LogReplaced append entries of the shape it expects: the
 * pieces first, then the deletion.
 */
#include "knife_session/face_sources.h"

std::vector<int32_t> SourcesOf(const standin::Object& object,
                               const std::vector<standin::LoggedCall>& edits) {
  std::vector<int32_t> source(object.faces.size(), -1);
  std::vector<int32_t> pieces;
  for (const standin::LoggedCall& call : edits) {
    if (call.handle != &object) continue;
    if (call.call == standin::HostCall::kAddFace && call.result >= 0) {
      pieces.push_back(call.result);
    } else if (call.call == standin::HostCall::kDeleteFace && call.result == 1) {
      // Adds that returned 6 and 7 followed by a delete of 2 set source[6] and source[7] to 2. The
      // list is then cleared so that later pieces go to the next deletion.
      for (int32_t piece : pieces) {
        if (static_cast<size_t>(piece) < source.size()) source[piece] = call.a;
      }
      pieces.clear();
    }
  }
  return source;
}

void LogPiece(std::vector<standin::LoggedCall>& edits, const standin::Object& object,
              int32_t piece) {
  edits.push_back({standin::HostCall::kAddFace, &object, 0, 0, 0, piece});
}

void LogReplaced(std::vector<standin::LoggedCall>& edits, const standin::Object& object,
                 int32_t source) {
  // The final 1 marks the deletion as successful; SourcesOf ignores it otherwise.
  edits.push_back({standin::HostCall::kDeleteFace, &object, source, 0, 0, 1});
}

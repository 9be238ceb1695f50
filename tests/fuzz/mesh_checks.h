// CheckDocuments: what an event did to the documents is a sound cut, or nothing.
#pragma once

#include <string>
#include <vector>

#include "document_record.h"
#include "event_facts.h"
#include "host/host_state.h"

namespace fuzz {

// "" when the documents are as they may be after the event, else what is wrong. `before` holds
// each document as it was, `after` the same documents now, and `calls` the host's call log of
// the event.
// - Only a release may change a document, only the event's document, and in it only objects a
//   cut may reach: visible, not barred, and the current one when cur_obj_only was reported.
// - Nothing else changes, bit for bit: slots, objects' values, vertices, faces.
// - In an object that changed: old vertices stay, vertices are only added; each old face is
//   unchanged or replaced. A face is replaced when its slot became empty; its pieces are the
//   faces added to the object since the previous delete (the plug-in adds a face's pieces, then
//   deletes it). Every added face is a piece; a replaced face had 2 to 4 points and has 2 or 3
//   pieces, none refused by the host, each naming existing vertices: the source's own corners
//   (with their texture coordinates and colours) or vertices added in this event, with the
//   source's material; and the pieces cover it (face_coverage.h). No cut point projects, in the
//   event's scene, onto a corner of the face it splits: the knife passes through such corners.
// - A release that changed something sent the edit notice (301), and one that changed nothing
//   did not.
std::string CheckDocuments(const EventFacts& event, const std::vector<DocumentRecord>& before,
                           const std::vector<const standin::Document*>& after,
                           const std::vector<standin::RecordedRequest>& requests,
                           const std::vector<standin::LoggedCall>& calls);

}  // namespace fuzz

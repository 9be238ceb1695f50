// Texture V runs downward in documents and upward in the host (and OBJ): the host's v is 1 - V.
// The flip is made in double, so that a coordinate carried through a document and back comes
// back as the float it was.
#pragma once

#include <string>
#include <string_view>

// The host's v of a document's V text; false unless text is a finite number.
bool HostVOf(std::string_view text, float& v);

// Appends the shortest document V text that HostVOf reads back as v.
void AppendDocumentV(std::string& out, float v);

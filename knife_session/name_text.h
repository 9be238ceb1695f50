// Object names are a file's bytes, kept as they are; shown and matched as text. A document of the
// host's own users is in Shift-JIS (Windows code page 932) unless it says `CodePage utf8`.
#pragma once

#include <string>

#include "mesh_files/mesh_file.h"

bool IsUtf8(const std::string& bytes);

// bytes read as code page 932, in UTF-8; false when they are no such text.
bool ShiftJisToUtf8(const std::string& bytes, std::string& text);

// The name as UTF-8 text: decoded from Shift-JIS when shift_jis, or when it is no UTF-8 but is
// Shift-JIS; else the bytes as they are.
std::string NameText(const std::string& bytes, bool shift_jis);

// Whether the file's names are in Shift-JIS: a document that does not say `CodePage utf8`.
bool NamesInShiftJis(const MeshFile& file);

// Small .mqo documents for the tests, written line by line with a chosen line end.
#pragma once

#include <string>
#include <vector>

#include "host/document.h"

// Lines joined, each ended by eol. A line "@BVERTEX x y z ..." becomes a binary vertex chunk of
// those floats (two tabs of indent for its Vector line, one for its own).
std::string MqoText(const std::vector<std::string>& lines, const std::string& eol);

// Every feature the reader knows, and some it only keeps: Scene, Thumbnail, IncludeXml,
// BackImage, two materials, MaterialEx2, an unknown chunk, Blob; objects:
//   tri     text vertices (0,0) (2,0) (1,2) with vertexattr ids 10 20 30; one triangle with
//           UV, COL, UID(5) and an unknown attribute CRS
//   bin     binary vertices, a triangle at x 10..12
//   edges   a 2-corner face (a line) and a quad at x 20..21, no materials
//   ngon    a pentagon at x 30..32 (Ver 1.1)
//   hidden  tri's twin, `visible 0`
//   locked  tri's twin, `locking 1`
//   SJIS    a name in Shift-JIS bytes, a triangle at x 40..41
std::vector<std::string> FeatureLines();
constexpr const char* kSjisName = "\x83\x65\x83\x58\x83\x67";

// The document of FeatureLines with a .mqx beside: `IncludeXml "model.mqx"`.
std::string FeatureDocument(const std::string& eol);

// An OBJ-side comparison of two documents: names, visibility, barring, positions and faces with
// their materials, coordinates and colours. "" when equal, else the first difference.
std::string MeshDifference(const standin::Document& a, const standin::Document& b);

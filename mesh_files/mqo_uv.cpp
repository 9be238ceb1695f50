/*
 * Converts texture V between document text and the host's float; both directions share one flip,
 * so the writer can test each text by reading it back the way HostVOf does.
 */
#include "mesh_files/mqo_uv.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "mesh_files/mqo_text.h"

namespace {

float Flipped(double document_v) { return static_cast<float>(1.0 - document_v); }

}  // namespace

bool HostVOf(std::string_view text, float& v) {
  float check;
  if (!ParseFiniteFloat(text, check)) return false;  // the grammar, and a float's range
  // from_chars does not accept a leading plus sign, so one is stepped over.
  const char* begin = text.data() + (!text.empty() && text[0] == '+' ? 1 : 0);
  double value = 0.0;
  const std::from_chars_result read = std::from_chars(begin, text.data() + text.size(), value);
  if (read.ec != std::errc() || !std::isfinite(value)) return false;
  v = Flipped(value);
  return true;
}

void AppendDocumentV(std::string& out, float v) {
  // For v = 0.25 this is 0.75: one digit gives 0.8, which flips to 0.2, and two digits flip back
  // exactly.
  const double document_v = 1.0 - static_cast<double>(v);
  char text[40];
  // The fewest significant digits that flip back to v; seventeen always do.
  for (int digits = 1; digits <= 17; ++digits) {
    const int length = std::snprintf(text, sizeof(text), "%.*g", digits, document_v);
    double read = 0.0;
    std::from_chars(text, text + length, read);
    if (Flipped(read) == v || digits == 17) {
      out.append(text, static_cast<size_t>(length));
      return;
    }
  }
}

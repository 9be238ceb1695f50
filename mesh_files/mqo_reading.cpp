/*
 * Carries out the steps that the chunk readers have in common: reporting errors, reading counts,
 * skipping what is not interpreted, and recording where a chunk's body lies. A failing step stores
 * its message through Fail and returns false, which callers pass straight up. The two number-list
 * readers are the exception: they only return false, and the caller words the error.
 */
#include "mesh_files/mqo_reading.h"

// Replaces any earlier message, so a caller has to return at once for the first error to survive.
bool MqoReading::Fail(size_t line, const std::string& what) {
  error_ = name_ + ":" + std::to_string(line) + ": " + what;
  return false;
}

bool MqoReading::Unclosed(const MqoLine& open) {
  return Fail(open.number, "the chunk '" + open.Word() + "' opened here is never closed");
}

bool MqoReading::CountsDisagree(const MqoLine& open, int64_t count, int64_t seen,
                                const char* what) {
  return Fail(open.number, "the count " + Text(count) + " disagrees with the " + Text(seen) + " " +
                               what + " given");
}

void MqoReading::Beyond(std::string_view what, std::string_view detail) {
  auto& list = out_.beyond_obj;
  const size_t size = what.size() + detail.size();
  // Compares the two parts against each noted string in place, so a repeated call builds no joined
  // string.
  for (const std::string& noted : list) {
    if (noted.size() == size && noted.compare(0, what.size(), what) == 0 &&
        noted.compare(what.size(), detail.size(), detail) == 0) {
      return;
    }
  }
  list.push_back(std::string(what).append(detail));
}

bool MqoReading::SkipRaw(const MqoLine& line) {
  const uint64_t size = line.BinarySize();
  // Compared at 64 bits before the cast below, and needed because Skip() itself checks no bound.
  // Skipped bytes do not add to the line number.
  if (size > lines_.Left()) {
    return Fail(line.number, "truncated binary data: " + std::to_string(size) +
                                 " bytes announced, " + std::to_string(lines_.Left()) + " left");
  }
  lines_.Skip(static_cast<size_t>(size));
  return true;
}

bool MqoReading::SkipChunk(const MqoLine& open) {
  // The header line has already been read, hence 1. Counting depth instead of recursing keeps deep
  // nesting off the call stack.
  size_t depth = 1;
  MqoLine line;
  while (depth > 0) {
    if (!lines_.Next(line)) return Unclosed(open);
    if (line.Closes()) {
      --depth;
    } else if (line.Binary()) {
      if (!SkipRaw(line)) return false;
    } else if (line.Opens()) {
      ++depth;
    }
  }
  return true;
}

bool MqoReading::ReadCount(const MqoLine& line, MqoSpan& span, int64_t& count) {
  MqoTokens tokens(line);
  std::string_view word, number;
  tokens.Next(word);
  if (!tokens.Next(number) || !ParseInt64(number, count) || count < 0) {
    return Fail(line.number, "'" + std::string(word) + "' needs a count");
  }
  span = lines_.SpanOf(number);
  return true;
}

// Must be called before any line after the header is read, because the body starts at the current
// position. The indent set here, one tab deeper than the header's, remains only if the chunk turns
// out empty.
bool MqoReading::BeginChunk(const MqoLine& open, MqoChunk& chunk, const char* kind) {
  if (chunk.present) return Fail(open.number, std::string("a second ") + kind + " chunk");
  chunk.present = true;
  chunk.line = open.number;
  chunk.eol = std::string(open.Eol());
  chunk.indent = std::string(open.Indent()) + "\t";
  chunk.body.begin = lines_.at();
  return true;
}

void MqoReading::EndChunk(MqoChunk& chunk, const MqoLine& close, bool first_inside_seen,
                          const MqoLine& first_inside) {
  // The body stops where the line of the '}' begins, so that line is not part of it.
  chunk.body.end = close.begin;
  if (first_inside_seen) chunk.indent = std::string(first_inside.Indent());
}

bool MqoReading::ReadInts(const MqoAttribute& attribute, int64_t* values, int32_t count) {
  MqoTokens tokens(attribute.values);
  std::string_view number;
  for (int32_t i = 0; i < count; ++i) {
    if (!tokens.Next(number) || !ParseInt64(number, values[i])) return false;
  }
  // A further token means too many values. On false, the first values may already have been
  // overwritten.
  return !tokens.Next(number);
}

bool MqoReading::ReadFloats(const MqoAttribute& attribute, float* values, int32_t count) {
  MqoTokens tokens(attribute.values);
  std::string_view number;
  for (int32_t i = 0; i < count; ++i) {
    if (!tokens.Next(number) || !ParseFiniteFloat(number, values[i])) return false;
  }
  return !tokens.Next(number);
}

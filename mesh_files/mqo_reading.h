// One .mqo document being read: its lines, what it fills in, the first error, and the rules
// every chunk's reader keeps alike (counts, nesting, raw bytes, the one line of error, and what
// OBJ has no place for, named once).
#pragma once

#include <stdint.h>

#include <string>
#include <string_view>

#include "mesh_files/mqo_document.h"
#include "mesh_files/mqo_text.h"

class MqoReading {
 public:
  // name stands for the file in messages; lines run over out.bytes, which out keeps.
  MqoReading(const std::string& name, MqoDocument& out)
      : name_(name), lines_(out.bytes), out_(out) {}

  MqoLines& lines() { return lines_; }
  MqoDocument& out() { return out_; }
  const std::string& error() const { return error_; }

  // Sets the error, "NAME:LINE: what"; false, for `return Fail(...)`.
  bool Fail(size_t line, const std::string& what);
  bool Unclosed(const MqoLine& open);
  bool CountsDisagree(const MqoLine& open, int64_t count, int64_t seen, const char* what);
  // Names what OBJ has no place for, once; it runs per face, so it allocates only what is new.
  void Beyond(std::string_view what, std::string_view detail = std::string_view());

  // Past a binary line's raw bytes.
  bool SkipRaw(const MqoLine& line);
  // Past the chunk that open starts, nested chunks and raw bytes included.
  bool SkipChunk(const MqoLine& open);
  // The count after the line's first word, and where it is.
  bool ReadCount(const MqoLine& line, MqoSpan& span, int64_t& count);

  // Starts a geometry chunk's record; false when the object already has one of its kind.
  bool BeginChunk(const MqoLine& open, MqoChunk& chunk, const char* kind);
  // Ends it at close, its lines' indent that of the first line inside when there was one.
  static void EndChunk(MqoChunk& chunk, const MqoLine& close, bool first_inside_seen,
                       const MqoLine& first_inside);

  // An attribute's values as exactly count numbers.
  static bool ReadInts(const MqoAttribute& attribute, int64_t* values, int32_t count);
  static bool ReadFloats(const MqoAttribute& attribute, float* values, int32_t count);

  template <typename T>
  static std::string Text(T value) {
    return std::to_string(value);
  }

 private:
  const std::string& name_;
  MqoLines lines_;
  MqoDocument& out_;
  std::string error_;
};

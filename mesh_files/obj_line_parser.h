// One thread's reading of the lines of an OBJ file, whole or one share of it, into a ParsedFile.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <functional>
#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

#include "mesh_files/obj_parsed_file.h"
#include "mesh_files/obj_text.h"

namespace obj_read {

// Which part of the file a parser reads: all of it, its first share or a later share. A share
// knows nothing of the shares before it, so it leaves to the merge what depends on them:
// negative indices, indices past its own lines, the material in force and the object its first
// lines belong to.
enum class Part : uint8_t { kWhole, kFirstShare, kLaterShare };

class Parser {
 public:
  Parser(const std::string& name, ParsedFile& file, Part part = Part::kWhole);

  // The whole file in memory, with a progress line on progress_out.
  bool Run(const char* data, size_t size, std::ostream* progress_out);

  // A file or share read in pieces: room asked first for what reserve bytes can hold at most in
  // the common shapes (a corner takes two bytes or more, a vertex eight; the first share's room
  // becomes the file's), then each piece's lines, then End.
  void Reserve(size_t reserve);
  // Lines of [begin, end): whole lines, the last without its end only where the file ends.
  // file_start: they begin the file, so a byte order mark is skipped. done gets the bytes read,
  // a few megabytes at a time and at the end. A line ends at LF, CR LF or a CR alone.
  bool Feed(const char* begin, const char* end, bool file_start,
            const std::function<void(size_t)>& done);
  // After the last lines: the whole file's references checked and its end made; a share's
  // material, smoothing group and group in force kept for the merge.
  bool End();

  const std::string& error() const { return error_; }

 private:
  // The room Reserve asked for, made by the first piece of text without a NUL.
  void MakeRoom(size_t size);
  static Span Trimmed(const char* begin, const char* end);

  // The tokens of rest, split at any white space, into tokens_.
  void Split(Span rest);

  Block& current() { return file_.blocks.back(); }

  // A v line's count numbers, rest the text after its keyword.
  void AddVertex(const float* values, size_t count, Span rest);

  void AddUv(const float* values, size_t count);

  void AddNormal(const float* values);

  // The lines exporters write most, "v x y z", "vt u v", "vn x y z" and "f ..." of plain
  // numbers and single spaces, read without the keyword search and the token loop. false,
  // with nothing stored, leaves the line to the general reading, which reads it the same.
  // The byte at line.end must be readable: the line's own end or a blank.
  bool QuickLine(Span line);

  // Any other line (QuickLine's first).
  bool Line(Span line);
  // v, vt and vn lines in general; rest the text after the keyword.
  bool VertexLine(Span keyword, Span rest);
  // The lines that name what follows (o, g, usemtl, s, mtllib) and those dropped.
  bool StateLine(Span keyword, Span rest);
  void OpenObject(Span name);
  void OpenGroup(Span name);

  // The marker follows the line that opened its object: an `o`, or a `g` of a file of groups
  // only (decided at the end, so both are marked). A later share that has seen no `o` does not
  // know which it is, and leaves that to the merge.
  void MarkHidden();

  // The text of a v line's last three numbers, its colour, kept to be written back as it was.
  void KeepColorText(Span rest);

  void Dropped(const std::string& what);

  int32_t TextIndex(Span text, std::unordered_map<std::string, int32_t>& index,
                    std::vector<std::string>& texts);

  // Every token must be a number (the first that is not is named), then their count in range.
  bool Numbers(Span rest, float* values, size_t most, size_t& count, size_t least,
               const char* what);

  bool Primitives(char letter, Span rest);

  // A face of three to standin::kMaxFaceCorners corners, each "v", "v/t", "v//n" or "v/t/n" of
  // unsigned indices under a billion, read in one scan of the line with no token list. Anything
  // else (signs, zeros, other spaces, a corner too many) is false with nothing stored, and the
  // general reading takes the line, words its error if any. As QuickLine, the byte at rest.end
  // is read.
  bool QuickFace(Span rest);

  // A quick face's corners, of indices 1 or more or 0 for none (decremented in place),
  // appended whole; a corner past the lines read so far goes through Resolve.
  void AddPlainCorners(int32_t* v, int32_t* vt, int32_t* vn, int32_t count);
  // At the first corner with a normal: every corner before it gets none.
  void OpenCornerNormals() {
    if (file_.has_normals) return;
    file_.has_normals = true;
    file_.corner_normal.assign(file_.corner_vertex.size(), -1);
  }

  // "v", "v/t", "v//n" or "v/t/n" of plain indices in one scan; false leaves the token to the
  // general reading, which also words the errors.
  static bool QuickCorner(Span token, int32_t& v, int32_t& vt, int32_t& vn);

  bool Corner(Span token, const char* what);

  bool SlowCorner(Span token, const char* what, int32_t& v, int32_t& vt, int32_t& vn);

  bool Resolve(int32_t v, int32_t vt, int32_t vn);

  // In a share, an index is kept as the share sees it: a positive one is the file's own, a
  // negative one counts back from the share's start and is listed for the merge.
  bool ResolveInShare(int32_t v, int32_t vt, int32_t vn);

  // After the last line: corners that name vertices or coordinates past the end of the file.
  bool Finish();

  // An empty name ends the material in force; with none in force it is a material of its own,
  // so that the line is written back as the file had it.
  // The empty name followed by a blank is a material of its own, whatever is in force. A share
  // does not know what is in force before it, so a share with an empty name is read again as
  // part of the whole file.
  int32_t MaterialIndex(Span name, bool spaced);

  bool Fail(const std::string& message);

  const std::string& name_;
  ParsedFile& file_;
  const Part part_;
  std::vector<Span> tokens_;
  std::unordered_map<std::string, int32_t> material_index_;
  std::string error_;
  int32_t line_number_ = 0;
  int32_t material_ = -1;
  int32_t smoothing_ = -1, group_ = -1;
  std::unordered_map<std::string, int32_t> smoothing_index_, group_index_;
  bool opened_ = false;            // an `o` or `g` line
  bool after_group_line_ = false;  // a `g` line came after the last `o`
  bool trailing_blank_ = false;    // the line being read had blanks after its last word
  size_t room_for_ = 0;            // bytes of text Reserve asked room for, until it is made
};

}  // namespace obj_read

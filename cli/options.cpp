/*
 * Turns the argument list into a ParsedCommand: help, version, a cut with its options, or a usage
 * error with its message. One table, kCutOptions, drives both the parsing and the option part of
 * the help text, so an option is added or changed there. Each handler in the table writes what it
 * read into a shared CutLine and returns an empty string, or returns the error message. Rules that
 * span several options are checked by CheckCutLine, which runs only once every option has been
 * read without error.
 */
#include "cli/options.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "cli/program_words.h"
#include "frame/pick_radius.h"
#include "knife_session/option_table.h"
#include "knife_session/plugin_option.h"
#include "mesh_files/number_text.h"

#ifndef KERFMARK_VERSION
// Used when the build defines no version. It has to be a string literal, since VersionText joins
// it to its neighbours by literal concatenation.
#define KERFMARK_VERSION "0.0.0"
#endif

namespace {

constexpr int32_t kMaxThreads = 1024;

// Reads "800x600" by splitting at the first x or X: with x at 3, the width comes from characters 0
// to 2 and the height from 4 onward. Both outputs may already be overwritten when this returns
// false, so a caller must not use them then.
bool ParseSize(const std::string& text, int32_t& width, int32_t& height) {
  const size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  const char* begin = text.data();
  const char* end = begin + text.size();
  std::from_chars_result w = std::from_chars(begin, begin + x, width);
  std::from_chars_result h = std::from_chars(begin + x + 1, end, height);
  // Each number must end exactly where its half ends. That refuses "800x600x2", whose height stops
  // at the second x, and "80 x60", whose width stops at the space. The limits are inclusive on
  // both sides.
  return x > 0 && w.ec == std::errc() && w.ptr == begin + x && h.ec == std::errc() &&
         h.ptr == end && x + 1 < text.size() && width >= kMinViewSide && height >= kMinViewSide &&
         width <= kMaxViewSide && height <= kMaxViewSide;
}

// Reads exactly count numbers separated by single commas into values, which must have room for
// count. Spaces are refused because from_chars does not skip them. Numbers read before a failure
// stay in values, so the result counts only when this returns true.
bool ParseFloats(const std::string& text, float* values, int count) {
  const char* at = text.data();
  const char* end = at + text.size();
  for (int i = 0; i < count; ++i) {
    // from_chars takes a leading minus but not a plus, so a plus is stepped over first.
    at = SkipPlusSign(at, end);
    std::from_chars_result read = std::from_chars(at, end, values[i]);
    // from_chars also accepts "inf" and "nan" as numbers; the finiteness test keeps them out of
    // the view and the checks that follow.
    if (read.ec != std::errc() || !std::isfinite(values[i])) return false;
    at = read.ptr;
    // A comma is required between numbers but not consumed after the last, so with count 3 both
    // "1,2" and "1,2,3," fail, the second at the final test against end.
    if (i + 1 < count) {
      if (at == end || *at != ',') return false;
      ++at;
    }
  }
  return at == end;
}

// The cut command's line as read so far.
struct CutLine {
  CutOptions options;
  // Kept apart from the path, so that even an empty word counts as the one input.
  bool has_input = false;
  bool has_from = false, has_to = false;  // each end once, whichever way it is given
};

// Takes the input file's path. A second one is an error and leaves the first in place.
std::string ReadInput(CutLine& line, const std::string& word) {
  if (line.has_input) return "more than one input file: '" + word + "'";
  line.options.input_path = word;
  line.has_input = true;
  return std::string();
}

// How an end is written. Together with kFrom it picks one of six ReadEnd instances, which share
// the signature of the other handlers and so fit in the same table.
enum class EndKind { kPixel, kVertex, kWorld };

// One end of the gesture, given as a pixel, a vertex or a world point.
template <bool kFrom, EndKind kKind>
std::string ReadEnd(CutLine& line, const std::string& text) {
  // Rebuilds the option's spelling for the message, e.g. kFrom false with kWorld gives
  // "--to-point". It must stay in step with the spelling in kCutOptions.
  const std::string name =
      std::string(kFrom ? "--from" : "--to") + (kKind == EndKind::kVertex  ? "-vertex"
                                                : kKind == EndKind::kWorld ? "-point"
                                                                           : "");
  GesturePoint point;
  // A vertex is parsed into the whole point, a world position or a pixel only into its own member;
  // is_world and text are filled in below, after the parse has succeeded.
  const bool read = kKind == EndKind::kVertex  ? ParseVertexPoint(text, point)
                    : kKind == EndKind::kWorld ? ParseWorldPoint(text, point.world)
                                               : ParsePixel(text, point.pixel);
  if (!read) {
    return "bad " + name + " '" + text + "' (" +
           (kKind == EndKind::kVertex  ? "[OBJECT:]INDEX"
            : kKind == EndKind::kWorld ? "X,Y,Z in world units"
                                       : "X,Y in pixels") +
           ")";
  }
  point.is_world = kKind == EndKind::kWorld;
  point.text = text;
  // The three spellings of one end share a flag, so "--from 10,20 --from-vertex 3" is refused
  // although each option appears once. The test comes before the assignment below, so the first
  // point is kept.
  bool& has = kFrom ? line.has_from : line.has_to;
  if (has) return std::string("the gesture's ") + (kFrom ? "from" : "to") + " point is given twice";
  has = true;
  (kFrom ? line.options.gesture.from : line.options.gesture.to) = point;
  return std::string();
}

// Each option's help starts at this column; its text wraps before column 96.
constexpr size_t kHelpColumn = 28;

// The press's rule, in the words of the help, from the knife's own radius.
const std::string kPickPixels = std::to_string(kPickRadiusPixels) + " px";
// The table below stores c_str() pointers into these strings. They must therefore be defined
// before it, as initialization runs in order within a file, and never be changed afterwards.
const std::string kFromHelp =
    "press at pixel X,Y; it must lie within " + kPickPixels + " of a vertex";
const std::string kFromPointHelp =
    "press where the world point X,Y,Z projects (the " + kPickPixels + " rule holds)";
const std::string kSnapHelp =
    "hold the right button while dragging: the end snaps to the vertex\n"
    "nearest the pointer (within " +
    kPickPixels + ")";

// An entry holds a section heading (only on the first option of a section), the short and long
// spellings, the value's name or null for a flag, the repeat rule, the help and the handler. The
// flags are repeatable because setting the same bool twice changes nothing. Line breaks in the
// help are placed by hand.
const OptionSpec<CutLine> kCutOptions[] = {
    {"Gesture (one press point and one end point are required):\n", nullptr, "--from", "X,Y",
     OptionRepeat::kOnce, kFromHelp.c_str(), ReadEnd<true, EndKind::kPixel>},
    {nullptr, nullptr, "--from-vertex", "[OBJ:]N", OptionRepeat::kOnce,
     "press on vertex N of object OBJ (name, index, or @index; default:\n"
     "the current object), at its projection rounded to the nearest pixel",
     ReadEnd<true, EndKind::kVertex>},
    {nullptr, nullptr, "--from-point", "X,Y,Z", OptionRepeat::kOnce, kFromPointHelp.c_str(),
     ReadEnd<true, EndKind::kWorld>},
    {nullptr, nullptr, "--via", "X,Y", OptionRepeat::kRepeatable,
     "drag through X,Y first (repeatable, in order; one drag event each)",
     [](CutLine& line, const std::string& text) -> std::string {
       ScreenPixel pixel;
       if (!ParsePixel(text, pixel)) return "bad --via '" + text + "' (X,Y in pixels)";
       line.options.gesture.via.push_back(pixel);
       return std::string();
     }},
    {nullptr, nullptr, "--via-point", "X,Y,Z", OptionRepeat::kRepeatable,
     "drag through where the world point X,Y,Z projects (repeatable)",
     [](CutLine& line, const std::string& text) -> std::string {
       Point3 world;
       if (!ParseWorldPoint(text, world)) {
         return "bad --via-point '" + text + "' (X,Y,Z in world units)";
       }
       // Pixels and world points go into separate lists, so each world point records how many
       // pixels came before it. With --via 1,1 --via-point 0,0,0 --via 2,2 it is stored with 1:
       // after via[0] and before via[1]. World points given in a row share a number and keep their
       // order in the list.
       line.options.gesture.via_points.push_back({line.options.gesture.via.size(), world});
       return std::string();
     }},
    {nullptr, nullptr, "--to", "X,Y", OptionRepeat::kOnce, "drag to X,Y and release there",
     ReadEnd<false, EndKind::kPixel>},
    {nullptr, nullptr, "--to-point", "X,Y,Z", OptionRepeat::kOnce,
     "drag to where the world point X,Y,Z projects and release there",
     ReadEnd<false, EndKind::kWorld>},
    {nullptr, nullptr, "--to-vertex", "[OBJ:]N", OptionRepeat::kOnce,
     "drag to vertex N's projection and release there; with --snap the\n"
     "end lands on the vertex exactly",
     ReadEnd<false, EndKind::kVertex>},
    {nullptr, nullptr, "--shift", nullptr, OptionRepeat::kRepeatable,
     "hold shift: the end stays horizontal or vertical through the start",
     [](CutLine& line, const std::string&) {
       line.options.gesture.shift = true;
       return std::string();
     }},
    {nullptr, nullptr, "--snap", nullptr, OptionRepeat::kRepeatable, kSnapHelp.c_str(),
     [](CutLine& line, const std::string&) {
       line.options.gesture.snap = true;
       return std::string();
     }},
    {nullptr, nullptr, "--current", "OBJ", OptionRepeat::kOnce,
     "make OBJ (name, index, or @index) the current object (default: @0)",
     [](CutLine& line, const std::string& text) -> std::string {
       // The return type is spelled out on this lambda because it returns both a literal and a
       // std::string, which deduction would not reconcile.
       if (text.empty()) return "empty --current";
       line.options.current = text;
       return std::string();
     }},
    {nullptr, nullptr, "--current-only", nullptr, OptionRepeat::kRepeatable,
     "pick and cut only in the current object",
     [](CutLine& line, const std::string&) {
       line.options.current_only = true;
       return std::string();
     }},

    {"View:\n", nullptr, "--view", "NAME", OptionRepeat::kOnce,
     "front (default), back, left, right, top, bottom, or up to three\n"
     "joined by '-', such as front-right-top",
     [](CutLine& line, const std::string& text) -> std::string {
       if (!ParseViewName(text, line.options.view)) {
         return "unknown view '" + text +
                "' (front, back, left, right, top, bottom, or up to three joined by '-')";
       }
       return std::string();
     }},
    {nullptr, nullptr, "--toward", "X,Y,Z", OptionRepeat::kOnce,
     "look from direction X,Y,Z (from the model toward the viewer, +y up)\n"
     "instead of a named view, as the view page's orbited views do",
     [](CutLine& line, const std::string& text) -> std::string {
       float xyz[3];
       if (!ParseFloats(text, xyz, 3)) return "bad --toward '" + text + "' (X,Y,Z)";
       // +y is the up hint: it cannot be the line of sight.
       if (!(std::hypot(xyz[0], xyz[2]) > 0.0f)) {
         return "--toward '" + text + "' looks straight up or down: use --view top or bottom";
       }
       // Stored as typed, without scaling to unit length.
       line.options.view.toward_eye = {xyz[0], xyz[1], xyz[2]};
       line.options.view.axis_count = 2;  // any direction, not one of the named ones
       return std::string();
     }},
    {nullptr, nullptr, "--perspective", nullptr, OptionRepeat::kRepeatable,
     "a perspective view from that direction (default: orthographic)",
     [](CutLine& line, const std::string&) {
       line.options.view.perspective = true;
       return std::string();
     }},
    {nullptr, nullptr, "--size", "WxH", OptionRepeat::kOnce,
     "view size in pixels (default: 800x600)",
     [](CutLine& line, const std::string& text) -> std::string {
       if (!ParseSize(text, line.options.view.width, line.options.view.height)) {
         return "bad --size '" + text + "' (WIDTHxHEIGHT, each " + std::to_string(kMinViewSide) +
                " to " + std::to_string(kMaxViewSide) + ")";
       }
       return std::string();
     }},
    {nullptr, nullptr, "--scale", "S", OptionRepeat::kOnce,
     "do not fit the view: S pixels per unit (perspective: focal length\n"
     "in pixels)",
     [](CutLine& line, const std::string& text) -> std::string {
       ViewSetup& view = line.options.view;
       // The number is parsed straight into the view, but has_scale is set only after both tests
       // pass. Zero and negative scales are refused.
       if (!ParseFloats(text, &view.scale, 1) || !(view.scale > 0.0f)) {
         return "bad --scale '" + text + "' (a positive number)";
       }
       view.has_scale = true;
       return std::string();
     }},
    {nullptr, nullptr, "--center", "X,Y,Z", OptionRepeat::kOnce,
     "put this world point at the centre of the view (default: the\n"
     "centre of the visible objects' bounding box)",
     [](CutLine& line, const std::string& text) -> std::string {
       float xyz[3];
       if (!ParseFloats(text, xyz, 3)) return "bad --center '" + text + "' (X,Y,Z)";
       line.options.view.center = {xyz[0], xyz[1], xyz[2]};
       // A flag of its own is needed because 0,0,0 is a valid centre and cannot stand for "not
       // given".
       line.options.view.has_center = true;
       return std::string();
     }},

    {"Files:\n", "-o", "--output", "OUT.obj", OptionRepeat::kOnce,
     "the cut mesh (written to a temporary file beside it, then renamed;\n"
     "- or /dev/stdout: standard output, the summary then on standard\n"
     "error)",
     [](CutLine& line, const std::string& text) -> std::string {
       // CheckCutLine takes an empty output path to mean that -o was missing, so an empty value is
       // caught here with its own message.
       if (text.empty()) return "empty output path";
       line.options.output_path = text;
       return std::string();
     }},
    {nullptr, nullptr, "--svg", "PICTURE.svg", OptionRepeat::kOnce,
     "the view before and after the cut, side by side: faces in their\n"
     "colours, new edges and vertices highlighted, and the plug-in's\n"
     "guides (yellow point, cyan segment) as it drew them",
     [](CutLine& line, const std::string& text) -> std::string {
       if (text.empty()) return "empty picture path";
       line.options.svg_path = text;
       return std::string();
     }},
    {nullptr, nullptr, "--plugin", "PATH", OptionRepeat::kOnce, kPluginHelp,
     [](CutLine& line, const std::string& text) {
       return ReadPluginPath(line.options.plugin_path, text);
     }},
    {nullptr, nullptr, "--threads", "N", OptionRepeat::kOnce,
     "threads for reading and writing the mesh (default: one per core\n"
     "this program may run on); the output is the same for any N",
     [](CutLine& line, const std::string& text) -> std::string {
       int32_t threads = 0;
       // The value goes through a local, so a refused one never reaches the options. The accepted
       // range is 1 to kMaxThreads, both included: 0 and 1025 fail.
       if (!ParseWholeInt(text.data(), text.data() + text.size(), threads) || threads < 1 ||
           threads > kMaxThreads) {
         return "bad --threads '" + text + "' (1 to " + std::to_string(kMaxThreads) + ")";
       }
       line.options.threads = threads;
       return std::string();
     }},
    {nullptr, nullptr, "--timings", nullptr, OptionRepeat::kRepeatable,
     "each stage's time (and read and write rates) and the peak memory,\n"
     "on standard error, for benchmarks",
     [](CutLine& line, const std::string&) {
       line.options.timings = true;
       return std::string();
     }},
    {nullptr, "-q", "--quiet", nullptr, OptionRepeat::kRepeatable,
     "no progress lines (they appear only on a terminal, for files that\n"
     "take more than about a second)",
     [](CutLine& line, const std::string&) {
       line.options.quiet = true;
       return std::string();
     }},

    {"After the cut:\n", nullptr, "--weld", nullptr, OptionRepeat::kRepeatable,
     "merge new vertices that coincide with existing ones into them, drop\n"
     "the faces that become degenerate, put back whole the faces the knife\n"
     "only touched and split the faces with a new vertex on an edge\n"
     "(T-junctions); reported on standard error",
     [](CutLine& line, const std::string&) {
       line.options.weld = true;
       return std::string();
     }},
};

// What the whole line must hold, once every option is read.
std::string CheckCutLine(const CutLine& line) {
  // The first rule broken gives the only message, so the order matters: the output path is known
  // to be non-empty before it is compared with the picture's, and two missing paths are not
  // reported as equal.
  const CutOptions& options = line.options;
  if (!line.has_input) return "no input mesh given";
  if (options.output_path.empty()) return "no output given (-o OUT.obj)";
  // Else the picture would silently replace the mesh just written.
  if (options.svg_path == options.output_path) {
    return "the picture and the mesh are both '" + options.output_path + "'";
  }
  // Any of --from, --from-vertex and --from-point satisfies this, since all three set has_from;
  // the end point works the same way.
  if (!line.has_from) return "no press point given (--from X,Y or --from-vertex [OBJECT:]INDEX)";
  if (!line.has_to) return "no end point given (--to X,Y or --to-vertex [OBJECT:]INDEX)";
  return std::string();
}

// Looks for word as a whole argument from position first on, without regard to its role: in "-o
// --help" the value counts too. Clamping first to the size keeps the start iterator within the
// list when it is shorter.
bool Given(const std::vector<std::string>& args, size_t first, const char* word) {
  return std::find(args.begin() + static_cast<std::ptrdiff_t>(std::min(first, args.size())),
                   args.end(), word) != args.end();
}

}  // namespace

ParsedCommand ParseCommandLine(const std::vector<std::string>& args) {
  ParsedCommand parsed;
  // This runs before the test for an empty list, so FirstWord has to accept one.
  const ProgramWord word = FirstWord(args);
  // Help is looked for first and anywhere, so "cut --bad --help" shows the help and not an error
  // about --bad.
  if (Given(args, 0, "--help") || Given(args, 0, "-h") || word == ProgramWord::kHelp) {
    parsed.kind = CommandKind::kHelp;
    return parsed;
  }
  std::string error;
  // Must stay the first branch, as the ones after it read args[0].
  if (args.empty()) {
    error = "no command given";
  } else if (args[0] == "--version" || word == ProgramWord::kVersion ||
             (word == ProgramWord::kCut && Given(args, 1, "--version"))) {
    parsed.kind = CommandKind::kVersion;
    return parsed;
  } else if (word != ProgramWord::kCut) {
    // The emptiness test guards the look at the first character: "-x" is called an unknown option,
    // while "" and "slice" are unknown commands.
    error = (!args[0].empty() && args[0][0] == '-' ? "unknown option '" : "unknown command '") +
            args[0] + "'";
  } else {
    CutLine line;
    // Starts at 1 to step over the command word itself.
    error = ParseOptions(args, 1, kCutOptions, line, ReadInput);
    // Skipped after an option error, so a mistyped option is not reported as a missing input or
    // end point.
    if (error.empty()) error = CheckCutLine(line);
    // Copied on failure too, so the options may be half filled when the kind is kUsageError.
    parsed.options = line.options;
  }
  // Every path that has not returned yet meets here, and an empty error is what makes it a cut.
  parsed.kind = error.empty() ? CommandKind::kCut : CommandKind::kUsageError;
  parsed.error = error;
  return parsed;
}

const char* VersionText() { return "kerfmark " KERFMARK_VERSION "\n"; }

// The text is built on the first call, when kCutOptions is already initialized, and kept in a
// static, so the returned pointer stays valid for later callers. The option list comes from the
// table; the prose around it is written by hand and has to be updated along with the behaviour it
// describes.
const char* HelpText() {
  static const std::string text =
      std::string(R"(Usage: kerfmark cut MESH.obj|MESH.mqo -o OUT.obj|OUT.mqo [options]
       kerfmark --help | --version

Loads MESH.obj, frames it in a view, plays one knife gesture through the Kerfmark plug-in
(press on a vertex, drag, release) and writes the cut mesh to OUT.obj. Every edge of a
visible object that the screen segment crosses is cut; a press and end on opposite corners
of one quad splits it along that diagonal. All edits are the plug-in's own.

)") + OptionsHelp(kCutOptions, kHelpColumn) +
      R"(
OBJ: objects (o), positions, texture coordinates (vt, one per face corner), normals (vn),
materials (usemtl, the empty name as spelled), material libraries (mtllib: each written on a
line of its own, named from the output's folder), groups (g), smoothing groups (s, written
again where each object starts), faces (f), lines (l; a polyline becomes one line per
segment), points (p) and vertex colours (v x y z r g b). A file of groups and no objects
makes one object of each run of groups that share vertices, written back with the same v
lines and each face in its group; no object name is written that the file did not have.
Faces without vt stay without. Each corner takes its vertex's colour. On writing, a vertex's
colour is that of its corners; where they differ the first corner's colour is written (a note
on standard error says how many). Colours are written only when some corner is not white, vt
only when some corner has a nonzero coordinate. Alpha is not kept. A comment line
"# kerfmark: hidden" after an `o` line marks that object hidden: hidden objects are neither
picked nor cut, and stay hidden when written.

.mqo: the modeller's text documents (known by the extension or the first line), with text or
binary vertices, faces of 2 or more corners, materials, UV, COL, hidden (visible 0) and locked
(locking 1) objects, neither of which is cut; a UTF-8 byte order mark and LF, CR LF or CR
line ends. Written as .mqo, the file stays as it was but for the vertex, vertexattr and face
chunks of the objects the cut changed. Converted, each material's colour, alpha and texture
are carried (a library's Kd, d and map_Kd, a document's col and tex; OBJ from a document gets
OUT.mtl beside it), and what the other format has no place for is named once on standard
error.

Output: one line on standard output, e.g.
  cut 2 of 4 objects: 52 -> 71 vertices, 40 -> 62 faces
When a gesture point was given in world space, the line ends with the pixels used, e.g.
  cut 1 of 1 object: 4 -> 6 vertices, 1 -> 2 faces; pixels: press 400,300, release 512,300
Standard error reports what in a cut may surprise: new vertices on top of old ones, faces of
zero area, faces left whole with one cut edge (T-junctions), and crossed faces of more than
four corners left whole. Output files must differ from each other, and the picture from the
input; a device or FIFO output (/dev/null) is written in place, never replaced, and a FIFO
that nothing reads is refused.

Exit status:
  0  something was cut
  1  error: unreadable or empty input, unknown object or vertex, plug-in not loadable,
     output not writable (nothing is written)
  2  usage error in the command line (nothing is written)
  3  the gesture cut nothing (the outputs are written all the same, unchanged)
)";
  return text.c_str();
}

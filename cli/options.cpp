#include "cli/options.h"

#include <charconv>
#include <cmath>

#include "cli/number_text.h"

#ifndef KERFMARK_VERSION
#define KERFMARK_VERSION "0.0.0"
#endif

namespace {

constexpr int32_t kMaxViewSide = 16384;

bool ParseSize(const std::string& text, int32_t& width, int32_t& height) {
  const size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  const char* begin = text.data();
  const char* end = begin + text.size();
  std::from_chars_result w = std::from_chars(begin, begin + x, width);
  std::from_chars_result h = std::from_chars(begin + x + 1, end, height);
  return x > 0 && w.ec == std::errc() && w.ptr == begin + x && h.ec == std::errc() &&
         h.ptr == end && x + 1 < text.size() && width >= 16 && height >= 16 &&
         width <= kMaxViewSide && height <= kMaxViewSide;
}

bool ParseFloats(const std::string& text, float* values, int count) {
  const char* at = text.data();
  const char* end = at + text.size();
  for (int i = 0; i < count; ++i) {
    at = SkipPlusSign(at, end);
    std::from_chars_result read = std::from_chars(at, end, values[i]);
    if (read.ec != std::errc() || !std::isfinite(values[i])) return false;
    at = read.ptr;
    if (i + 1 < count) {
      if (at == end || *at != ',') return false;
      ++at;
    }
  }
  return at == end;
}

}  // namespace

ParsedCommand ParseCommandLine(const std::vector<std::string>& args) {
  ParsedCommand parsed;
  auto usage = [&parsed](const std::string& message) {
    parsed.kind = CommandKind::kUsageError;
    parsed.error = message;
    return parsed;
  };
  for (const std::string& arg : args) {
    if (arg == "--help" || arg == "-h") {
      parsed.kind = CommandKind::kHelp;
      return parsed;
    }
  }
  if (args.empty()) return usage("no command given");
  if (args[0] == "help") {
    parsed.kind = CommandKind::kHelp;
    return parsed;
  }
  if (args[0] == "--version" || args[0] == "version") {
    parsed.kind = CommandKind::kVersion;
    return parsed;
  }
  if (args[0] != "cut") {
    if (!args[0].empty() && args[0][0] == '-') return usage("unknown option '" + args[0] + "'");
    return usage("unknown command '" + args[0] + "'");
  }

  CutOptions& options = parsed.options;
  bool has_from = false, has_to = false, has_view = false, has_input = false;
  std::vector<std::string> single_given;  // options that take one value, as given so far
  for (size_t i = 1; i < args.size(); ++i) {
    std::string name = args[i];
    std::string value;
    bool has_inline_value = false;
    if (name.size() > 2 && name.compare(0, 2, "--") == 0) {
      size_t equals = name.find('=');
      if (equals != std::string::npos) {
        value = name.substr(equals + 1);
        name = name.substr(0, equals);
        has_inline_value = true;
      }
    }
    auto take_value = [&](std::string& out) {
      if (has_inline_value) {
        out = value;
        return true;
      }
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    auto is_flag = [&](const char* flag) { return name == flag && !has_inline_value; };

    if (name.empty() || name[0] != '-' || name == "-") {
      if (has_input) return usage("more than one input file: '" + args[i] + "'");
      options.input_path = args[i];
      has_input = true;
      continue;
    }
    if (is_flag("--version")) {
      parsed.kind = CommandKind::kVersion;
      return parsed;
    }
    if (is_flag("--shift")) {
      options.gesture.shift = true;
    } else if (is_flag("--snap")) {
      options.gesture.snap = true;
    } else if (is_flag("--perspective")) {
      options.view.perspective = true;
    } else if (is_flag("--current-only")) {
      options.current_only = true;
    } else if (is_flag("--quiet") || is_flag("-q")) {
      options.quiet = true;
    } else if (is_flag("--weld")) {
      options.weld = true;
    } else if (is_flag("--timings")) {
      options.timings = true;
    } else if (name == "-o" || name == "--output" || name == "--svg" || name == "--plugin" ||
               name == "--view" || name == "--size" || name == "--from" || name == "--to" ||
               name == "--via" || name == "--from-vertex" || name == "--to-vertex" ||
               name == "--current" || name == "--scale" || name == "--center" ||
               name == "--from-point" || name == "--to-point" || name == "--via-point") {
      std::string text;
      if (!take_value(text)) return usage("option '" + name + "' needs a value");
      if (name == "-o" || name == "--output" || name == "--svg" || name == "--size" ||
          name == "--scale" || name == "--center" || name == "--plugin" || name == "--current") {
        const std::string key = name == "--output" ? "-o" : name;
        for (const std::string& given : single_given) {
          if (given == key) return usage(name + " given twice");
        }
        single_given.push_back(key);
      }
      if (name == "-o" || name == "--output") {
        if (text.empty()) return usage("empty output path");
        options.output_path = text;
      } else if (name == "--svg") {
        if (text.empty()) return usage("empty picture path");
        options.svg_path = text;
      } else if (name == "--plugin") {
        options.plugin_path = text;
      } else if (name == "--view") {
        if (has_view) return usage("--view given twice");
        if (!ParseViewName(text, options.view)) {
          return usage("unknown view '" + text +
                       "' (front, back, left, right, top, bottom, or up to three joined by '-')");
        }
        has_view = true;
      } else if (name == "--size") {
        if (!ParseSize(text, options.view.width, options.view.height)) {
          return usage("bad --size '" + text + "' (WIDTHxHEIGHT, each 16 to 16384)");
        }
      } else if (name == "--scale") {
        if (!ParseFloats(text, &options.view.scale, 1) || !(options.view.scale > 0.0f)) {
          return usage("bad --scale '" + text + "' (a positive number)");
        }
        options.view.has_scale = true;
      } else if (name == "--center") {
        float xyz[3];
        if (!ParseFloats(text, xyz, 3)) return usage("bad --center '" + text + "' (X,Y,Z)");
        options.view.center = {xyz[0], xyz[1], xyz[2]};
        options.view.has_center = true;
      } else if (name == "--from" || name == "--to" || name == "--from-vertex" ||
                 name == "--to-vertex" || name == "--from-point" || name == "--to-point") {
        // A pixel, a vertex or a world point, for either end; each end is given once.
        const bool vertex = name == "--from-vertex" || name == "--to-vertex";
        const bool world = name == "--from-point" || name == "--to-point";
        GesturePoint point;
        const bool read = vertex  ? ParseVertexPoint(text, point)
                          : world ? ParseWorldPoint(text, point.world)
                                  : ParsePixel(text, point.pixel);
        if (!read) {
          return usage("bad " + name + " '" + text + "' (" +
                       (vertex  ? "[OBJECT:]INDEX"
                        : world ? "X,Y,Z in world units"
                                : "X,Y in pixels") +
                       ")");
        }
        point.is_world = world;
        point.text = text;
        const bool from = name == "--from" || name == "--from-vertex" || name == "--from-point";
        bool& has = from ? has_from : has_to;
        if (has) {
          return usage(std::string("the gesture's ") + (from ? "from" : "to") +
                       " point is given twice");
        }
        has = true;
        (from ? options.gesture.from : options.gesture.to) = point;
      } else if (name == "--via") {
        ScreenPixel pixel;
        if (!ParsePixel(text, pixel)) return usage("bad --via '" + text + "' (X,Y in pixels)");
        options.gesture.via.push_back(pixel);
      } else if (name == "--via-point") {
        Point3 world;
        if (!ParseWorldPoint(text, world)) {
          return usage("bad --via-point '" + text + "' (X,Y,Z in world units)");
        }
        options.gesture.via_points.push_back({options.gesture.via.size(), world});
      } else if (name == "--current") {
        if (text.empty()) return usage("empty --current");
        options.current = text;
      }
    } else {
      return usage("unknown option '" + name + "'");
    }
  }
  if (!has_input) return usage("no input mesh given");
  if (options.output_path.empty()) return usage("no output given (-o OUT.obj)");
  // Else the picture would silently replace the mesh just written.
  if (options.svg_path == options.output_path) {
    return usage("the picture and the mesh are both '" + options.output_path + "'");
  }
  if (!has_from) return usage("no press point given (--from X,Y or --from-vertex [OBJECT:]INDEX)");
  if (!has_to) return usage("no end point given (--to X,Y or --to-vertex [OBJECT:]INDEX)");
  parsed.kind = CommandKind::kCut;
  return parsed;
}

const char* VersionText() { return "kerfmark " KERFMARK_VERSION "\n"; }

const char* HelpText() {
  return R"(Usage: kerfmark cut MESH.obj|MESH.mqo -o OUT.obj|OUT.mqo [options]
       kerfmark --help | --version

Loads MESH.obj, frames it in a view, plays one knife gesture through the Kerfmark plug-in
(press on a vertex, drag, release) and writes the cut mesh to OUT.obj. Every edge of a
visible object that the screen segment crosses is cut; a press and end on opposite corners
of one quad splits it along that diagonal. All edits are the plug-in's own.

Gesture (one press point and one end point are required):
  --from X,Y                press at pixel X,Y; it must lie within 10 px of a vertex
  --from-vertex [OBJ:]N     press on vertex N of object OBJ (name or index; default: the
                            current object), at its projection rounded to the nearest pixel
  --from-point X,Y,Z        press where the world point X,Y,Z projects (the 10 px rule holds)
  --via X,Y                 drag through X,Y first (repeatable, in order; one drag event each)
  --via-point X,Y,Z         drag through where the world point X,Y,Z projects (repeatable)
  --to X,Y                  drag to X,Y and release there
  --to-point X,Y,Z          drag to where the world point X,Y,Z projects and release there
  --to-vertex [OBJ:]N       drag to vertex N's projection and release there; with --snap the
                            end lands on the vertex exactly
  --shift                   hold shift: the end stays horizontal or vertical through the start
  --snap                    hold the right button while dragging: the end snaps to the vertex
                            nearest the pointer (within 10 px)
  --current OBJ             make OBJ (name or index) the current object (default: index 0)
  --current-only            pick and cut only in the current object

View:
  --view NAME               front (default), back, left, right, top, bottom, or up to three
                            joined by '-', such as front-right-top
  --perspective             a perspective view from that direction (default: orthographic)
  --size WxH                view size in pixels (default: 800x600)
  --scale S                 do not fit the view: S pixels per unit (perspective: focal length
                            in pixels)
  --center X,Y,Z            put this world point at the centre of the view (default: the
                            centre of the visible objects' bounding box)

Files:
  -o, --output OUT.obj      the cut mesh (written to a temporary file beside it, then renamed)
  --svg PICTURE.svg         the view before and after the cut, side by side: faces in their
                            colours, new edges and vertices highlighted, and the plug-in's
                            guides (yellow point, cyan segment) as it drew them
  --plugin PATH             the plug-in module (default: kerfmark.so beside this program)
  --timings                 each stage's time (and read and write rates) and the peak memory,
                            on standard error, for benchmarks
  -q, --quiet               no progress lines (they appear only on a terminal, for files that
                            take more than about a second)

After the cut:
  --weld                    merge new vertices that coincide with existing ones into them and
                            drop the faces that become degenerate (reported on standard error)

OBJ: objects (o), positions, texture coordinates (vt, one per face corner), materials
(usemtl, with mtllib kept as written), faces (f), lines (l; a polyline becomes one line per
segment), points (p) and vertex colours (v x y z r g b). Each corner takes its vertex's colour.
On writing, a vertex's colour is that of its corners; where they differ the first corner's
colour is written (a note on standard error says how many). Colours are written only when
some corner is not white, vt only when some corner has a nonzero coordinate. Alpha is not
kept. A comment line "# kerfmark: hidden" after an `o` line marks that object hidden: hidden
objects are neither picked nor cut, and stay hidden when written. Groups (g), normals (vn)
and smoothing groups (s) are read over and not written.

.mqo: the modeller's text documents (known by the extension or the first line), with text or
binary vertices, faces of 2 or more corners, materials, UV, COL, hidden (visible 0) and locked
(locking 1) objects, neither of which is cut. Written as .mqo, the file stays as it was but for
the vertex, vertexattr and face chunks of the objects the cut changed. Written as the other
format, what it has no place for is named once on standard error.

Output: one line on standard output, e.g.
  cut 2 of 4 objects: 52 -> 71 vertices, 40 -> 62 faces
When a gesture point was given in world space, the line ends with the pixels used, e.g.
  cut 1 of 1 object: 4 -> 6 vertices, 1 -> 2 faces; pixels: press 400,300, release 512,300
Standard error reports what in a cut may surprise: new vertices on top of old ones, faces of
zero area, faces left whole with one cut edge (T-junctions), and crossed faces of more than
four corners left whole. Output files must differ from each other, and the picture from the
input; a device or FIFO output (/dev/null) is written in place, never replaced.

Exit status:
  0  something was cut
  1  error: unreadable or empty input, unknown object or vertex, plug-in not loadable,
     output not writable (nothing is written)
  2  usage error in the command line (nothing is written)
  3  the gesture cut nothing (the outputs are written all the same, unchanged)
)";
}

/*
 * Builds a shell command line from a camera and a gesture. ReplayLine appends the options one by
 * one: Floats and Pixel join numbers with commas, Option picks the separator, and ShellWord quotes
 * the input path. The output path only decides the extension of a fixed output name and does not
 * appear in the line.
 */
#include "view/replay_line.h"

#include "mesh_files/float_text.h"
#include "mesh_files/mesh_file.h"

namespace {

std::string Floats(std::initializer_list<float> values) {
  std::string text;
  for (float value : values) text += (text.empty() ? "" : ",") + FloatText(value);
  return text;
}

std::string Pixel(int32_t x, int32_t y) { return std::to_string(x) + "," + std::to_string(y); }

// " --name value"; a value that starts with '-' is joined by '=', never read as an option.
std::string Option(const char* name, const std::string& value) {
  // Pixel(-3, 40) under --from gives " --from=-3,40", while Pixel(3, 40) gives " --from 3,40".
  return std::string(" ") + name + (value[0] == '-' ? "=" : " ") + value;
}

}  // namespace

std::string ShellWord(const std::string& text) {
  // Empty text is not plain, so it becomes '' and still counts as one argument.
  bool plain = !text.empty();
  for (char c : text) {
    const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '_' || c == '-' || c == '.' || c == '/' || c == ',' || c == ':' ||
                      c == '+' || c == '=' || c == '@' || c == '%';
    plain = plain && safe;
  }
  // A leading '-' goes on to the quoting even when each character is plain: -a.obj becomes
  // './-a.obj'.
  if (plain && text[0] != '-') return text;
  std::string quoted = "'";
  // A single quote cannot stand inside single quotes, so it closes them, adds an escaped one and
  // reopens them: it's becomes 'it'\''s'.
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  // A path that starts with '-' is read as one, not as an option, after "./".
  return (text[0] == '-' ? std::string("'./") + quoted.substr(1) : quoted) + "'";
}

std::string ReplayLine(const std::string& input_path, const std::string& output_path,
                       const ViewCamera& camera, const ReplayGesture& gesture) {
  const std::string& named = output_path.empty() ? input_path : output_path;
  const bool mqo = OutputFormatOf(named) == MeshFormat::kMqo;
  std::string line = "kerfmark cut " + ShellWord(input_path) + " -o " +
                     (mqo ? "replay.mqo" : "replay.obj") + " --size " +
                     std::to_string(camera.width) + "x" + std::to_string(camera.height);
  if (!camera.named.empty()) {
    line += " --view " + camera.named;
  } else {
    const Point3 toward = TowardEye(camera);
    line += Option("--toward", Floats({toward.x, toward.y, toward.z}));
  }
  if (camera.perspective) line += " --perspective";
  line += Option("--scale", FloatText(camera.scale)) +
          Option("--center", Floats({camera.center.x, camera.center.y, camera.center.z}));
  // Object 0 is left out, matching the default in ReplayGesture.
  if (gesture.current_object != 0) line += " --current " + std::to_string(gesture.current_object);
  if (gesture.current_only) line += " --current-only";
  line += Option("--from", Pixel(gesture.press_x, gesture.press_y)) +
          Option("--to", Pixel(gesture.release_x, gesture.release_y));
  if (gesture.shift) line += " --shift";
  if (gesture.snap) line += " --snap";
  if (gesture.weld) line += " --weld";
  return line;
}

// `make bench-cli`: the whole command-line knife on generated quad grids and an exporter's torus,
// stage by stage, beside the cost of the bytes themselves and, when `blender` is on PATH,
// Blender's import + bisect + export of the grids of 1000 a side or more and of the torus. Runs are
// interleaved and the fastest of each kind is reported. With
// --reader, then the read stage alone beside the peer parsers on four files, on every core, two
// and one, each reading a child process pinned to those cores.
#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kRise = 8.0;  // rows the knife climbs from the left edge to the right

// Reads a steady clock, so a change of the system time during a run cannot distort the result.
double Since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// An N x N grid of quads over [0, 1]^2 at z = 0, one vt per vertex, faces v/vt; triangulated,
// each quad as two triangles.
bool WriteGrid(const std::string& path, int n, bool triangulated = false) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  // Records collect in this 1 MiB block, and used counts the bytes of it not yet handed to fwrite.
  std::vector<char> buffer(size_t{1} << 20);
  size_t used = 0;
  auto flush = [&] {
    std::fwrite(buffer.data(), 1, used, file);
    used = 0;
  };
  // Flushes when fewer than 256 bytes are left, so the returned pointer has room for one record of
  // up to 256 bytes. The caller must add what it wrote to used itself, and a longer record would
  // run past the buffer. The widest face, four corners of two 19-digit numbers, stays below that.
  auto room = [&] {
    if (used > buffer.size() - 256) flush();
    return buffer.data() + used;
  };
  // to_chars gives the shortest text that reads back as the same float and ignores the locale, so
  // the decimal sign is a point everywhere.
  auto put_float = [](char* at, float value) { return std::to_chars(at, at + 32, value).ptr; };
  used += std::snprintf(room(), 256, "# %d x %d quad grid\no Grid\n", n, n);
  // Pass 0 writes the positions and pass 1 the texture coordinates, both in the same row order.
  // Vertex k and texture coordinate k therefore belong together, which lets a face repeat one
  // number for both.
  for (int pass = 0; pass < 2; ++pass) {
    for (int j = 0; j <= n; ++j) {
      for (int i = 0; i <= n; ++i) {
        char* at = room();
        char* start = at;
        *at++ = 'v';
        if (pass == 1) *at++ = 't';
        *at++ = ' ';
        at = put_float(at, static_cast<float>(i) / n);
        *at++ = ' ';
        at = put_float(at, static_cast<float>(j) / n);
        if (pass == 0) {
          *at++ = ' ';
          *at++ = '0';
        }
        *at++ = '\n';
        used += static_cast<size_t>(at - start);
      }
    }
  }
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      // OBJ indices start at 1 and a row holds n + 1 vertices. For n = 2 and cell (1, 1), a is 1 *
      // 3 + 1 + 1 = 5 and the corners are 5, 6, 9, 8, counter-clockwise seen from +z.
      const long a = static_cast<long>(j) * (n + 1) + i + 1;
      const long corners[4] = {a, a + 1, a + n + 2, a + n + 1};
      // Both triangles share the diagonal from a to a + n + 2 and keep the winding of the quad.
      const long halves[2][3] = {{a, a + 1, a + n + 2}, {a, a + n + 2, a + n + 1}};
      auto face = [&](const long* list, int count) {
        char* at = room();
        char* start = at;
        *at++ = 'f';
        for (int k = 0; k < count; ++k) {
          *at++ = ' ';
          at = std::to_chars(at, at + 24, list[k]).ptr;
          *at++ = '/';
          at = std::to_chars(at, at + 24, list[k]).ptr;
        }
        *at++ = '\n';
        used += static_cast<size_t>(at - start);
      };
      if (triangulated) {
        face(halves[0], 3);
        face(halves[1], 3);
      } else {
        face(corners, 4);
      }
    }
  }
  // Writes the last, partly filled block; without it the tail of the faces would be missing.
  flush();
  return std::fclose(file) == 0;
}

// A closed M x M quad mesh on a torus, as a modeller's exporter writes a smooth-shaded surface:
// `o`, six decimals a position and a texture coordinate, four a normal, `s 1`, every corner
// v/vt/vn.
bool WriteDenseMesh(const std::string& path, int m) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  std::fprintf(file, "# %d x %d torus\no Torus\n", m, m);
  const double pi = 3.14159265358979323846;
  auto angle = [&](int i) { return 2.0 * pi * i / m; };
  for (int j = 0; j < m; ++j) {
    for (int i = 0; i < m; ++i) {
      // Distance from the y axis: the ring has radius 1 and the tube 0.35, so r runs from 0.65 to
      // 1.35.
      const double r = 1.0 + 0.35 * std::cos(angle(j));
      std::fprintf(file, "v %.6f %.6f %.6f\n", r * std::cos(angle(i)), 0.35 * std::sin(angle(j)),
                   r * std::sin(angle(i)));
    }
  }
  // Runs to m inclusive, unlike the positions: the seam needs coordinates at both 0 and 1, so
  // there are (m + 1)^2 of them for m * m vertices.
  for (int j = 0; j <= m; ++j) {
    for (int i = 0; i <= m; ++i) {
      std::fprintf(file, "vt %.6f %.6f\n", static_cast<double>(i) / m, static_cast<double>(j) / m);
    }
  }
  // Same loop order as the positions, so a normal has the index of its vertex and the faces can
  // use v for both.
  for (int j = 0; j < m; ++j) {
    for (int i = 0; i < m; ++i) {
      std::fprintf(file, "vn %.4f %.4f %.4f\n", std::cos(angle(j)) * std::cos(angle(i)),
                   std::sin(angle(j)), std::cos(angle(j)) * std::sin(angle(i)));
    }
  }
  std::fputs("s 1\n", file);
  for (int j = 0; j < m; ++j) {
    for (int i = 0; i < m; ++i) {
      const int ring[4][2] = {{i, j}, {i + 1, j}, {i + 1, j + 1}, {i, j + 1}};
      std::fputc('f', file);
      for (const auto& corner : ring) {
        // The modulo closes the surface by wrapping the last row and column onto the first, while
        // the texture index below does not wrap. For m = 4 and corner (4, 4), v is 1 but t is 4 *
        // 5 + 4 + 1 = 25.
        const long v = static_cast<long>(corner[1] % m) * m + corner[0] % m + 1;
        const long t = static_cast<long>(corner[1]) * (m + 1) + corner[0] + 1;
        std::fprintf(file, " %ld/%ld/%ld", v, t, v);
      }
      std::fputc('\n', file);
    }
  }
  return std::fclose(file) == 0;
}

// Gives 0 for a file that cannot be examined as well as for an empty one, so callers can take 0 to
// mean that the file still has to be written.
uint64_t FileSize(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 ? static_cast<uint64_t>(info.st_size) : 0;
}

std::string ReadText(const std::string& path) {
  std::string text;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return text;
  char chunk[4096];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof(chunk), file)) > 0) text.append(chunk, got);
  std::fclose(file);
  return text;
}

// The defaults describe a failed run: a child that could not be started or waited for comes back
// with ok still false.
struct Run {
  bool ok = false;
  double wall = 0.0;
  long peak_kb = 0;
  std::string err;
};

// The program as a child, its output into files of the scratch folder; with cores > 0, pinned
// to the first that many.
Run RunChild(const std::vector<std::string>& args, const std::string& scratch, int cores = 0) {
  // Each child truncates and reuses these two files, so children must run one after another and
  // their text must be read before the next one starts.
  const std::string out_path = scratch + "/child.out", err_path = scratch + "/child.err";
  Run run;
  const Clock::time_point start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    // Set between fork and exec: the affinity mask survives execvp and is inherited by the threads
    // the program starts, while the benchmark itself stays unpinned.
    if (cores > 0) {
      cpu_set_t set;
      CPU_ZERO(&set);
      for (int core = 0; core < cores; ++core) CPU_SET(core, &set);
      sched_setaffinity(0, sizeof(set), &set);
    }
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(err, 2);
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    // execvp finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    // Reached only when execvp fails. _exit skips the stdio cleanup, so output the parent had
    // buffered before the fork is not printed a second time; status 127 then makes the run count
    // as failed.
    _exit(127);
  }
  int status = 0;
  struct rusage usage;
  // wait4 rather than waitpid, because it also returns the resource usage of this one child, which
  // is where the peak memory comes from.
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return run;
  run.wall = Since(start);
  // Linux reports ru_maxrss in kilobytes.
  run.peak_kb = usage.ru_maxrss;
  // Exit status 3 is accepted as well as 0; any other status, or death by a signal, fails the run.
  run.ok = WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 3);
  // Both streams are joined, standard error first, so the searches in this text work whichever
  // stream the child wrote to.
  run.err = ReadText(err_path) + ReadText(out_path);
  return run;
}

// "name X s;" pairs of the --timings line, and its rates.
std::map<std::string, double> Timings(const std::string& err) {
  std::map<std::string, double> values;
  const size_t at = err.find("kerfmark: timings:");
  if (at == std::string::npos) return values;
  // 18 is the length of the marker searched for above; the text kept runs from there to the end of
  // the line.
  std::string line = err.substr(at + 18, err.find('\n', at) - at - 18);
  size_t start = 0;
  while (start < line.size()) {
    size_t end = line.find(';', start);
    if (end == std::string::npos) end = line.size();
    std::string part = line.substr(start, end - start);
    start = end + 1;
    while (!part.empty() && part[0] == ' ') part.erase(0, 1);
    // "read 0.1 s", "read 300 MB/s", "peak 1234 kB": the number is the last but one word.
    const size_t last = part.rfind(' ');
    if (last == std::string::npos) continue;
    // Leading spaces are already gone, so last is at least 1 here and last - 1 cannot wrap around.
    const size_t number = part.rfind(' ', last - 1);
    if (number == std::string::npos) continue;
    // The unit becomes part of the key, so \"read 0.1 s\" is stored as \"read [s]\" = 0.1 and
    // \"read 300 MB/s\" as \"read [MB/s]\" = 300 without one replacing the other. Stage must be
    // asked with exactly these keys.
    const std::string name = part.substr(0, number) + " [" + part.substr(last + 1) + "]";
    values[name] = std::atof(part.substr(number + 1, last - number - 1).c_str());
  }
  return values;
}

// Splits PATH at the colons and looks for an executable entry in each directory in turn, without
// starting the program.
bool OnPath(const char* program) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  std::string dirs = path;
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const std::string candidate = dirs.substr(start, end - start) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// The file read once into memory, nothing parsed; and size bytes copied once.
double ReadOnce(const std::string& path) {
  const uint64_t size = FileSize(path);
  std::unique_ptr<char[]> bytes(new char[size + 1]);
  // The clock starts after the allocation, but new char[] leaves the bytes unwritten, so touching
  // fresh pages for the first time is part of the time.
  const Clock::time_point start = Clock::now();
  const int fd = open(path.c_str(), O_RDONLY);
  uint64_t done = 0;
  while (done < size) {
    const ssize_t got = read(fd, bytes.get() + done, size - done);
    // read may return less than asked for, hence the loop; an error or an early end of file stops
    // it.
    if (got <= 0) break;
    done += static_cast<uint64_t>(got);
  }
  close(fd);
  return Since(start);
}

// size must be at least 1, because the byte at size / 2 is read afterwards; RunRound raises an
// output size of 0 to 1 for this.
double CopyOnce(uint64_t size) {
  std::unique_ptr<char[]> from(new char[size]), to(new char[size]);
  std::memset(from.get(), 'x', size);
  std::memset(to.get(), 0, size);  // both resident: only the copy is timed
  const Clock::time_point start = Clock::now();
  std::memcpy(to.get(), from.get(), size);
  const double seconds = Since(start);
  // Reading a copied byte into a volatile keeps the compiler from dropping the memcpy as unused.
  volatile char sink = to[size / 2];
  (void)sink;
  return seconds;
}

struct Best {
  Run run;
  std::map<std::string, double> timings;
  bool any = false;
  // Failed runs are ignored, and on equal times the earlier run stays. Run and timings are
  // replaced together, so the stage times shown come from one run and are not separate minima.
  void Offer(const Run& candidate, const std::map<std::string, double>& values) {
    if (!candidate.ok || (any && candidate.wall >= run.wall)) return;
    run = candidate;
    timings = values;
    any = true;
  }
};

// Finds the \"BLENDER \" line in the child's text, then the stage name between two spaces, and
// reads the number after it; the 2 skips those spaces. Returns 0 when either is missing.
double Blender(const std::string& err, const char* stage) {
  const size_t at = err.find("BLENDER ");
  if (at == std::string::npos) return 0.0;
  const size_t name = err.find(std::string(" ") + stage + " ", at);
  return name == std::string::npos ? 0.0 : std::atof(err.c_str() + name + std::strlen(stage) + 2);
}

// The read stage alone, every reader on every file, interleaved; the fastest run of each.
void CompareReaders(const std::string& reader, const std::string& scratch, int reps) {
  struct File {
    std::string label, path;
  };
  std::vector<File> files = {
      {"1000^2 grid, v/vt", scratch + "/grid-1000.obj"},
      {"2000^2 grid, v/vt", scratch + "/grid-2000.obj"},
      {"2000^2 grid triangulated", scratch + "/grid-2000-triangles.obj"},
      {"1000^2 torus as exported, v/vt/vn, s 1", scratch + "/torus-1000.obj"},
  };
  const Clock::time_point start = Clock::now();
  // The first two grids and the torus carry the names main uses, so files already written there
  // are reused. The triangulated grid is written anew each time.
  if ((FileSize(files[0].path) == 0 && !WriteGrid(files[0].path, 1000)) ||
      (FileSize(files[1].path) == 0 && !WriteGrid(files[1].path, 2000)) ||
      !WriteGrid(files[2].path, 2000, true) ||
      (FileSize(files[3].path) == 0 && !WriteDenseMesh(files[3].path, 1000))) {
    std::fprintf(stderr, "cannot write the files to read in %s\n", scratch.c_str());
    return;
  }
  std::printf("\nread stage: files ready in %.1f s\n", Since(start));
  // The order matters: the table below takes index 2, kerfmark, as its reference, and kReaders
  // must match the length of the list.
  const char* readers[] = {"read-once", "mmap-scan", "kerfmark", "rapidobj", "fast_obj"};
  constexpr int kReaders = 5;
  const int all = static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
  // 0 tells RunChild not to pin the child at all.
  const int settings[] = {0, 2, 1};  // cores: every one, two, one
  constexpr int kSettings = 3;
  // One flat table, indexed (file * kReaders + reader) * kSettings + setting: file 1, reader 2,
  // setting 1 is (5 + 2) * 3 + 1 = 22. A value of 0.0 means no successful run yet.
  std::vector<double> best(files.size() * kReaders * kSettings, 0.0);
  std::vector<bool> present(kReaders, true);
  // Repetitions are the outer loop, so a slow spell of the machine is spread over the readers
  // instead of hitting every run of one.
  for (int rep = 0; rep < reps; ++rep) {
    for (size_t f = 0; f < files.size(); ++f) {
      for (int s = 0; s < kSettings; ++s) {
        for (int r = 0; r < kReaders; ++r) {
          if (!present[r]) continue;
          const Run run = RunChild({reader, readers[r], files[f].path}, scratch, settings[s]);
          const size_t at = run.err.find("seconds ");
          if (!run.ok || at == std::string::npos) {
            // A reader that was not built in says so, and is left out of the remaining runs and
            // the table. Any other failure is reported, and the reader is tried again next time.
            if (run.err.find("no reader") != std::string::npos) {
              present[r] = false;
            } else {
              std::fprintf(stderr, "%s failed on %s:\n%s\n", readers[r], files[f].path.c_str(),
                           run.err.c_str());
            }
            continue;
          }
          double& slot = best[(f * kReaders + r) * kSettings + s];
          // The child times itself and prints the figure after \"seconds \", 8 characters long, so
          // starting the process is not counted.
          const double seconds = std::atof(run.err.c_str() + at + 8);
          if (slot == 0.0 || seconds < slot) slot = seconds;
        }
      }
    }
  }
  std::printf(
      "\n| file | MB | reader | MB/s, %d cores | MB/s, 2 cores | MB/s, 1 core | x kerfmark, %d "
      "cores | x kerfmark, 2 cores | x kerfmark, 1 core |\n|---|---|---|---|---|---|---|---|---|\n",
      all, all);
  for (size_t f = 0; f < files.size(); ++f) {
    const double mb = FileSize(files[f].path) / 1e6;
    for (int r = 0; r < kReaders; ++r) {
      if (!present[r]) continue;
      std::printf("| %s | %.0f | %s |", files[f].label.c_str(), mb, readers[r]);
      for (int s = 0; s < kSettings; ++s) {
        const double seconds = best[(f * kReaders + r) * kSettings + s];
        if (seconds > 0.0) {
          std::printf(" %.0f |", mb / seconds);
        } else {
          std::printf(" - |");
        }
      }
      for (int s = 0; s < kSettings; ++s) {
        const double seconds = best[(f * kReaders + r) * kSettings + s];
        const double ours = best[(f * kReaders + 2) * kSettings + s];
        if (seconds > 0.0 && ours > 0.0) {
          // Both read the same file, so the inverse ratio of the times is the ratio of the speeds:
          // kerfmark at 0.5 s and a reader at 0.25 s gives 2.00, twice kerfmark's speed.
          std::printf(" %.2f |", ours / seconds);
        } else {
          std::printf(" - |");
        }
      }
      std::printf("\n");
    }
  }
}

std::string Label(int n) { return n < 0 ? "torus " + std::to_string(-n) : std::to_string(n); }

// What the command line asks for.
struct Setup {
  std::string kerfmark, scratch = "bench-cli", script, reader;
  std::vector<int> sizes = {316, 1000, 2000};  // a torus of M quads a side is -M
  int reps = 3, blender_reps = 2;
  bool blender = false;
};

// One file's runs: the fastest of each kind.
struct Measured {
  int n = 0;
  std::string path;
  Best ours, plain, theirs;  // with the picture, without it, Blender's
  // Starts far above any real time, so the first measurement replaces it through std::min.
  double read_once = 1e9, copy_once = 1e9;
  uint64_t output_size = 0;
};

// A stage absent from the timings shows as 0 in the tables instead of failing. The name must
// include the unit, as in \"cut [s]\".
double Stage(const Best& best, const char* name) {
  auto found = best.timings.find(name);
  return found == best.timings.end() ? 0.0 : found->second;
}

// One round on one file: the command without the picture and with it, the bytes alone, and
// Blender's run on the files of 1000 quads a side or more and the torus.
void RunRound(const Setup& setup, int rep, Measured& file) {
  const int n = file.n;
  // For n = 1000 the knife starts at row 500, (0, 0.5), and aims at (1.0005, 0.508), half a cell
  // beyond the right edge. For the torus row is negative and what is derived from it is not used.
  const int row = n / 2;
  char to_point[96];
  // Eight rows up over the width: a few pixels of slope, so the line crosses faces rather
  // than running along a row of vertices. The torus: from its first vertex up its axis.
  std::snprintf(to_point, sizeof(to_point), "%.9g,%.9g,0", 1.0 + 0.5 / n, (row + kRise) / n);
  // Counted from 0, unlike the indices in the file: the leftmost vertex of row 500 in a grid of
  // 1000 is 500 * 1001 = 500500.
  const std::string from_vertex = n < 0 ? "0" : std::to_string(row * (n + 1));
  const std::string out = setup.scratch + "/cut-" + std::to_string(n) + ".obj";
  const std::string svg = setup.scratch + "/cut-" + std::to_string(n) + ".svg";
  std::vector<std::string> args = {setup.kerfmark, "cut",        file.path,
                                   "-o",           out,          "--from-vertex",
                                   from_vertex,    "--to-point", n < 0 ? "0,1,0" : to_point,
                                   "--timings",    "--quiet"};
  // Without the picture first: the command as Blender's run does it, read, cut and write.
  const Run plain = RunChild(args, setup.scratch);
  file.plain.Offer(plain, Timings(plain.err));
  // Only the picture option is added, so the two runs differ in nothing else.
  args.insert(args.end(), {"--svg", svg});
  Run run = RunChild(args, setup.scratch);
  if (!run.ok || !plain.ok)
    std::fprintf(stderr, "kerfmark failed on %s:\n%s\n", file.path.c_str(), run.err.c_str());
  file.ours.Offer(run, Timings(run.err));
  file.output_size = FileSize(out);
  std::printf("rep %d N=%s kerfmark %.3f s, %.0f MB peak (no picture %.3f s, %.0f MB); %s", rep + 1,
              Label(n).c_str(), run.wall, run.peak_kb / 1e3, plain.wall, plain.peak_kb / 1e3,
              run.err.substr(run.err.rfind("cut ") == std::string::npos ? 0 : run.err.rfind("cut "))
                  .c_str());
  file.read_once = std::min(file.read_once, ReadOnce(file.path));
  file.copy_once = std::min(file.copy_once, CopyOnce(std::max<uint64_t>(1, file.output_size)));
  // Blender takes part only in the first blender_reps rounds, so its runs can be fewer than those
  // of kerfmark.
  if (setup.blender && rep < setup.blender_reps && (n >= 1000 || n < 0)) {
    const std::string blender_out = setup.scratch + "/blender-" + std::to_string(n) + ".obj";
    Run other = RunChild({"blender", "-b", "--factory-startup", "--python", setup.script, "--",
                          file.path, blender_out, std::to_string(n)},
                         setup.scratch);
    // Blender can exit with 0 although its Python script failed, so the run counts only if the
    // script's result line is there.
    other.ok = other.ok && other.err.find("BLENDER ") != std::string::npos;
    // No timings are stored here: the stage times stay in the run's text, and PrintBlender reads
    // them from it.
    file.theirs.Offer(other, {});
    std::printf(
        "rep %d N=%s blender %.3f s, %.0f MB peak (import %.3f, bisect %.3f, export %.3f)\n",
        rep + 1, Label(n).c_str(), other.wall, other.peak_kb / 1e3, Blender(other.err, "import"),
        Blender(other.err, "bisect"), Blender(other.err, "export"));
  }
  // Shows progress after each file even when standard output goes to a pipe or a file and is fully
  // buffered.
  std::fflush(stdout);
}

void PrintStages(const std::vector<Measured>& files) {
  std::printf(
      "\n| N | file MB | wall s | peak MB | peak / file | read s | read MB/s | view+gesture s | "
      "cut s | snapshots s | write s | write MB/s | picture s | commit s | read once s (MB/s) | "
      "copy out once s (MB/s) "
      "|\n|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
  for (const Measured& file : files) {
    const Best& best = file.ours;
    // Megabytes are decimal here; the peak, in kilobytes, is divided by 1e3 to match, so peak /
    // file compares like with like.
    const double file_mb = FileSize(file.path) / 1e6;
    std::printf(
        "| %s | %.1f | %.3f | %.0f | %.2f | %.3f | %.0f | %.3f | %.3f | %.3f | %.3f | %.0f | %.3f "
        "| %.3f | "
        "%.4f (%.0f) | %.4f (%.0f) |\n",
        Label(file.n).c_str(), file_mb, best.run.wall, best.run.peak_kb / 1e3,
        best.run.peak_kb / 1e3 / file_mb, Stage(best, "read [s]"), Stage(best, "read [MB/s]"),
        Stage(best, "view and gesture [s]"), Stage(best, "cut [s]"), Stage(best, "snapshots [s]"),
        Stage(best, "write [s]"), Stage(best, "write [MB/s]"), Stage(best, "picture [s]"),
        Stage(best, "commit [s]"), file.read_once, file_mb / file.read_once, file.copy_once,
        file.output_size / 1e6 / file.copy_once);
  }
  // The command without the picture: what Blender's run is set beside.
  std::printf(
      "\n| N | no picture: wall s | peak MB | peak / file | write s | write MB/s |\n"
      "|---|---|---|---|---|---|\n");
  for (const Measured& file : files) {
    const Best& best = file.plain;
    const double file_mb = FileSize(file.path) / 1e6;
    std::printf("| %s | %.3f | %.0f | %.2f | %.3f | %.0f |\n", Label(file.n).c_str(), best.run.wall,
                best.run.peak_kb / 1e3, best.run.peak_kb / 1e3 / file_mb, Stage(best, "write [s]"),
                Stage(best, "write [MB/s]"));
  }
}

void PrintBlender(const std::vector<Measured>& files, const std::string& scratch) {
  std::printf(
      "\n| N | Blender wall s | peak MB | peak / file | import s (MB/s) | bisect s | export s "
      "(MB/s) | "
      "kerfmark wall / Blender wall | without the picture |\n"
      "|---|---|---|---|---|---|---|---|---|\n");
  for (const Measured& file : files) {
    // A file Blender was not run on, or on which it never succeeded, gets no row.
    if (!file.theirs.any) continue;
    const Run& run = file.theirs.run;
    const double file_mb = FileSize(file.path) / 1e6;
    const double import = Blender(run.err, "import"), bisect = Blender(run.err, "bisect"),
                 export_seconds = Blender(run.err, "export");
    // The name must match the one RunRound gives Blender's output; for the torus n is negative, so
    // it becomes blender--1000.obj.
    const double exported_mb =
        FileSize(scratch + "/blender-" + std::to_string(file.n) + ".obj") / 1e6;
    // The last two columns print how many times longer Blender took, as a fraction: 12 s against
    // 0.5 s shows as 1/24.0.
    std::printf(
        "| %s | %.3f | %.0f | %.1f | %.3f (%.0f) | %.3f | %.3f (%.0f) | 1/%.1f | 1/%.1f |\n",
        Label(file.n).c_str(), run.wall, run.peak_kb / 1e3, run.peak_kb / 1e3 / file_mb, import,
        file_mb / import, bisect, export_seconds, exported_mb / export_seconds,
        run.wall / file.ours.run.wall, run.wall / file.plain.run.wall);
  }
}

// The options; false, with the usage printed, without --kerfmark.
bool ParseSetup(int argc, char** argv, Setup& setup) {
  // Kept apart from the sizes until the end, because --sizes clears the list and may come before
  // or after --torus.
  int torus = 1000;
  // Options are read as pairs of name and value. A last name without a value is skipped, and
  // unknown names are ignored.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i], value = argv[i + 1];
    if (name == "--kerfmark") setup.kerfmark = value;
    if (name == "--scratch") setup.scratch = value;
    if (name == "--blender-script") setup.script = value;
    if (name == "--reader") setup.reader = value;
    if (name == "--reps") setup.reps = std::max(1, std::atoi(value.c_str()));
    if (name == "--torus") torus = std::max(0, std::atoi(value.c_str()));
    if (name == "--blender-reps") setup.blender_reps = std::max(0, std::atoi(value.c_str()));
    if (name == "--sizes") {
      setup.sizes.clear();
      // atoi stops at the comma, then at moves just past it: in \"316,1000,2000\" the numbers are
      // read from offsets 0, 4 and 9.
      for (size_t at = 0; at < value.size();) {
        setup.sizes.push_back(std::atoi(value.c_str() + at));
        const size_t comma = value.find(',', at);
        at = comma == std::string::npos ? value.size() : comma + 1;
      }
    }
  }
  if (setup.kerfmark.empty()) {
    std::fprintf(
        stderr,
        "usage: kerfmark_cli_bench --kerfmark PATH [--scratch DIR] [--reps R] "
        "[--sizes 316,1000,2000] [--torus 1000] [--blender-script PATH] [--blender-reps R] "
        "[--reader PATH]\n");
    return false;
  }
  // The exporter's torus of --torus M quads a side after the grids, as size -M.
  if (torus > 0) setup.sizes.push_back(-torus);
  // Blender's columns need the script, the program on PATH and at least one repetition; otherwise
  // its runs and its table are left out.
  setup.blender = !setup.script.empty() && OnPath("blender") && setup.blender_reps > 0;
  return true;
}

}  // namespace

// Exits with 2 when --kerfmark is missing and with 1 when a mesh cannot be written.
int main(int argc, char** argv) {
  Setup setup;
  if (!ParseSetup(argc, argv, setup)) return 2;
  // The result is not checked because the folder may already exist. Only the last part of the path
  // is created, so its parent must be there.
  mkdir(setup.scratch.c_str(), 0755);
  if (!setup.blender) std::printf("blender: not on PATH (or no script); its columns stay empty\n");
  std::vector<Measured> files;
  for (int n : setup.sizes) {
    Measured file;
    file.n = n;
    file.path =
        setup.scratch + (n < 0 ? "/torus-" : "/grid-") + std::to_string(std::abs(n)) + ".obj";
    const Clock::time_point start = Clock::now();
    // A torus left by an earlier run is kept if it is not empty, while the grids are generated
    // again each time.
    if (n < 0 ? FileSize(file.path) == 0 && !WriteDenseMesh(file.path, -n)
              : !WriteGrid(file.path, n)) {
      std::fprintf(stderr, "cannot write %s\n", file.path.c_str());
      return 1;
    }
    std::printf("generated %s: %.1f MB in %.2f s\n", file.path.c_str(), FileSize(file.path) / 1e6,
                Since(start));
    files.push_back(file);
  }
  std::fflush(stdout);
  // Each round visits every file once before the next begins, which is what interleaves the runs.
  for (int rep = 0; rep < setup.reps; ++rep) {
    for (Measured& file : files) RunRound(setup, rep, file);
  }
  PrintStages(files);
  if (setup.blender) PrintBlender(files, setup.scratch);
  // Comes last, as it can then reuse the meshes written above.
  if (!setup.reader.empty()) CompareReaders(setup.reader, setup.scratch, setup.reps);
  return 0;
}

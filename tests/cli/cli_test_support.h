// Helpers of the command-line tests: a scratch folder, files, and runs of the program.
#pragma once

#include <string>
#include <vector>

class ScratchDir {
 public:
  ScratchDir();   // a new empty folder under the system's temporary folder
  ~ScratchDir();  // removes it with everything in it
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  std::string Path(const std::string& name) const { return path_ + "/" + name; }
  std::vector<std::string> Names() const;  // sorted file names in the folder

 private:
  std::string path_;
};

void WriteText(const std::string& path, const std::string& text);
std::string ReadText(const std::string& path);  // empty when missing
bool Exists(const std::string& path);

struct RunResult {
  int status = -1;
  std::string out, err;
};

// RunKerfmark in this process.
RunResult RunInProcess(const std::vector<std::string>& args);
// How RunProgram starts the program.
struct ProgramRun {
  bool in_scratch = false;      // in the scratch folder rather than the test's working folder
  bool stdout_to_pipe = false;  // standard output a pipe rather than a file
  int timeout_seconds = 0;      // 0: none; else the program is killed then (status 124)
};

// The built program as a child process, its output captured in files of the scratch folder that
// are gone when it returns.
RunResult RunProgram(const std::vector<std::string>& args, const ScratchDir& scratch,
                     const ProgramRun& how = ProgramRun());

// Lines of text, without their line ends.
std::vector<std::string> Lines(const std::string& text);

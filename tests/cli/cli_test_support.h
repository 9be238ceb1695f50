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
// The built program as a child process.
RunResult RunProgram(const std::vector<std::string>& args, const ScratchDir& scratch);

// Lines of text, without their line ends.
std::vector<std::string> Lines(const std::string& text);

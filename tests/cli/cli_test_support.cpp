/*
 * Gives tests a throwaway folder, whole-file text helpers and two ways to run the command line,
 * both ending in the same RunResult. RunInProcess passes string streams to RunKerfmark and copies
 * them out. RunProgram builds a shell command, sends the child's output into files of the scratch
 * folder, waits for it, then reads those files back and deletes them. The ScratchDir must
 * therefore outlive the run.
 */
#include "cli_test_support.h"

#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/cut_command.h"

ScratchDir::ScratchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kerfmark-cli-XXXXXX").string();
  std::vector<char> name(pattern.begin(), pattern.end());
  // mkdtemp overwrites the X's in place, so it needs a writable, null-terminated buffer; if it
  // fails, path_ stays empty and the destructor removes nothing.
  name.push_back('\0');
  path_ = mkdtemp(name.data()) ? name.data() : "";
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> ScratchDir::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

RunResult RunInProcess(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  RunResult result;
  result.status = RunKerfmark(args, out, err);
  result.out = out.str();
  result.err = err.str();
  return result;
}

RunResult RunProgram(const std::vector<std::string>& args, const ScratchDir& scratch,
                     const ProgramRun& how) {
  auto quoted = [](const std::string& text) {
    std::string out = "'";
    // A single quote cannot be escaped inside single quotes, so it closes the string, adds an
    // escaped quote and reopens it: it's becomes 'it'\''s'.
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
  };
  std::string program = quoted(KERFMARK_PROGRAM);
  if (how.timeout_seconds > 0) {
    program = "timeout -k 5 " + std::to_string(how.timeout_seconds) + " " + program;
  }
  for (const std::string& arg : args) program += " " + quoted(arg);
  const std::string out_path = scratch.Path(".stdout"), err_path = scratch.Path(".stderr"),
                    status_path = scratch.Path(".status");
  program += " 2>" + quoted(err_path) + " </dev/null";
  std::string command = how.in_scratch ? "cd " + quoted(scratch.Path("")) + " && " : "";
  if (how.stdout_to_pipe) {
    // A pipeline reports the status of its last command, here cat, so the subshell saves the
    // program's own status to a file that is read back below.
    command += "(" + program + "; echo $? >" + quoted(status_path) + ") | cat >" + quoted(out_path);
  } else {
    command += program + " >" + quoted(out_path);
  }
  RunResult result;
  int raw = std::system(command.c_str());
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  if (how.stdout_to_pipe) result.status = std::atoi(ReadText(status_path).c_str());
  result.out = ReadText(out_path);
  result.err = ReadText(err_path);
  // remove does not fail on a missing file, so the status file, written only in the pipe case,
  // needs no check.
  for (const std::string& path : {out_path, err_path, status_path}) std::filesystem::remove(path);
  return result;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

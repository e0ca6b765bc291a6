// Running the built boq-cli as a process from a test, in a folder of the
// test's own, with its standard input from a string and its output kept.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace boq::test {

struct CliResult {
  int exit_status = -1;
  std::string out;
  std::string err;
};

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// Runs boq-cli in folder; in_child, when set, runs in the child just before
// the program starts (to change its environment). A program ended by a
// signal reports 128 + the signal's number, as a shell does.
inline CliResult RunCliIn(const std::filesystem::path& folder, const std::vector<std::string>& args,
                          const std::string& input,
                          const std::function<void()>& in_child = {}) {
  WriteFile(folder / ".stdin", input);
  const std::filesystem::path out_path = folder / ".stdout";
  const std::filesystem::path err_path = folder / ".stderr";
  const pid_t pid = fork();
  if (pid == 0) {
    const int in = open((folder / ".stdin").c_str(), O_RDONLY);
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0 || chdir(folder.c_str()) != 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (in_child) in_child();
    std::vector<char*> argv{const_cast<char*>(BOQ_CLI)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(BOQ_CLI, argv.data());
    _exit(127);
  }
  CliResult run;
  int status = 0;
  waitpid(pid, &status, 0);
  run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.out = ReadFile(out_path);
  run.err = ReadFile(err_path);
  return run;
}

}  // namespace boq::test

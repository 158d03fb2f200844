// Runs the real tallowmark binary in a chosen folder and environment and
// collects its exit status, standard output and standard error.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.h"

// Starts the binary in a child process, waits for it and returns its exit status with both output
// streams. The streams go to files in a temporary folder, which is read back before it is removed;
// unlike a pipe, a file cannot fill up and block the child while the parent waits.
struct ExeRun {
    int status = -1;
    std::string out, err;
};

inline std::string slurp_file(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// `env` entries ("NAME=value") are set on top of the test's environment.
inline ExeRun run_tallowmark(const std::vector<std::string> &args, const std::string &cwd = "",
                             const std::vector<std::string> &env = {}) {
    const TempDir capture;
    ExeRun r;
    const std::string out_path = capture / "out", err_path = capture / "err";
    pid_t pid = fork();
    if (pid == 0) {
        int o = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int e = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(o, 1);
        dup2(e, 2);
        // _exit leaves the child without running exit handlers or flushing stdio buffers copied
        // from the test. 127 stands for a failed chdir or a failed execv.
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(127);
        for (const std::string &kv : env)
            putenv(const_cast<char *>(kv.c_str()));
        std::vector<char *> argv;
        static std::string exe = TALLOWMARK_EXE;
        argv.push_back(exe.data());
        for (const std::string &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    int st = 0;
    waitpid(pid, &st, 0);
    // A child ended by a signal has no exit code and is reported as -1.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    r.out = slurp_file(out_path);
    r.err = slurp_file(err_path);
    return r;
}

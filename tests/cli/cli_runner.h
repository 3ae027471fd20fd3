#pragma once

// Runs the built nyxpad-cli in a child process, as a user or a script would.
#include <fcntl.h>
#include <grp.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/test_jobs.h"
#include "support/unprivileged.h"

#ifndef NYX_CLI_PATH
#error "NYX_CLI_PATH must name the nyxpad-cli program"
#endif

namespace nyx::test {

// Replaces this child with nyxpad-cli and the arguments; in a cross build, with the emulator
// that runs the target's nyxpad-cli ("qemu-aarch64|-L|/usr/aarch64-linux-gnu").
[[noreturn]] inline void ExecCli(const std::vector<std::string>& args) {
    std::vector<std::string> words;
    const std::string emulator = NYX_CLI_EMULATOR;
    for (std::size_t start = 0; start < emulator.size();) {
        const std::size_t end = std::min(emulator.find('|', start), emulator.size());
        words.push_back(emulator.substr(start, end - start));
        start = end + 1;
    }
    words.emplace_back(NYX_CLI_PATH);
    words.insert(words.end(), args.begin(), args.end());
    // A batch command runs with the files in flight the suite runs with.
    const auto command = std::find_if(words.begin() + 1, words.end(), [](const std::string& w) {
        return w == "encrypt" || w == "decrypt" || w == "shred" || w == "--";
    });
    if (command != words.end() && *command != "--") {
        words.insert(command + 1, "--jobs=" + std::to_string(g_test_jobs));
    }
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
}

struct Result {
    int status = -1;
    std::string out, err;
};

// Runs nyxpad-cli in its own session (no controlling terminal) in folder, with stdin_text on
// standard input and, when given, fd3_text readable on descriptor 3. With stderr_on_terminal,
// standard error is a pseudo-terminal whose output is collected.
inline Result RunCli(const std::string& folder, const std::vector<std::string>& args,
                     const std::string& stdin_text = "", const std::string* fd3_text = nullptr,
                     bool stderr_on_terminal = false, bool as_nobody = false) {
    const std::string out_path = folder + "/.stdout", err_path = folder + "/.stderr";
    int in_pipe[2], fd3_pipe[2] = {-1, -1};
    if (::pipe(in_pipe) != 0) throw std::runtime_error("pipe");
    if (fd3_text != nullptr && ::pipe(fd3_pipe) != 0) throw std::runtime_error("pipe");
    int terminal = -1;
    std::string terminal_name;
    if (stderr_on_terminal) {
        terminal = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (terminal < 0 || ::grantpt(terminal) != 0 || ::unlockpt(terminal) != 0)
            throw std::runtime_error("pseudo-terminal");
        terminal_name = ::ptsname(terminal);
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::setsid();
        if (::chdir(folder.c_str()) != 0) ::_exit(127);
        ::dup2(in_pipe[0], 0);
        ::close(in_pipe[1]);
        if (fd3_text != nullptr) ::close(fd3_pipe[1]);
        ::dup2(::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
        const std::string& err_to = stderr_on_terminal ? terminal_name : err_path;
        ::dup2(::open(err_to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY, 0600), 2);
        if (fd3_text != nullptr) ::dup2(fd3_pipe[0], 3);
        if (as_nobody && ::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            ::_exit(kCannotDropPrivileges);
        }
        ExecCli(args);
    }
    ::close(in_pipe[0]);
    (void)!::write(in_pipe[1], stdin_text.data(), stdin_text.size());
    ::close(in_pipe[1]);
    if (fd3_text != nullptr) {
        ::close(fd3_pipe[0]);
        (void)!::write(fd3_pipe[1], fd3_text->data(), fd3_text->size());
        ::close(fd3_pipe[1]);
    }
    Result r;
    if (stderr_on_terminal) {
        // The terminal reports an error once the program has closed its side.
        char buffer[4096];
        for (ssize_t n; (n = ::read(terminal, buffer, sizeof buffer)) > 0;)
            r.err.append(buffer, static_cast<std::size_t>(n));
        ::close(terminal);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    const Bytes out = ReadFile(out_path);
    r.out.assign(out.begin(), out.end());
    if (!stderr_on_terminal) {
        const Bytes err = ReadFile(err_path);
        r.err.assign(err.begin(), err.end());
    }
    std::filesystem::remove(out_path);
    std::filesystem::remove(err_path);
    return r;
}

}  // namespace nyx::test

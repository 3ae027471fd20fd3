#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace nyx::test {

// Runs body in a child process that, when the tests run as root, first becomes the user and
// group "nobody" (65534), so that permission checks apply to it. Returns the child's exit
// status: body's result, or kCannotDropPrivileges when the switch failed.
constexpr int kCannotDropPrivileges = 77;

inline int RunUnprivileged(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            ::_exit(kCannotDropPrivileges);
        }
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace nyx::test

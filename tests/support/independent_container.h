#pragma once

// The independent implementation of the container format (tests/container/
// independent_container.py: Python's hashlib and the openssl command), run as a child.
#include <sys/wait.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "support/test_vectors.h"

#ifndef NYX_INDEPENDENT_CONTAINER
#error "NYX_INDEPENDENT_CONTAINER must name the independent implementation"
#endif

namespace nyx::test {

inline std::string Hex(const std::string& s) {
    return ToHex(Bytes(s.begin(), s.end()));
}

// Runs the independent implementation and returns what it printed.
inline std::string Independent(const std::string& args) {
    const std::string command = std::string("python3 ") + NYX_INDEPENDENT_CONTAINER + " " + args;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) throw std::runtime_error("cannot start " + command);
    std::string out;
    char buf[256];
    while (std::fgets(buf, sizeof buf, pipe) != nullptr) out += buf;
    const int status = ::pclose(pipe);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error("failed: " + command);
    }
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

inline std::string Quoted(const std::string& path) {
    return "'" + path + "'";
}

}  // namespace nyx::test

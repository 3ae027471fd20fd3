#include "cli/password_source.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "base/secure_wipe.h"

namespace nyx::cli {
namespace {

// Reads up to the first line break; a trailing carriage return belongs to the break.
std::string ReadLine(int fd) {
    std::string line;
    char c = 0;
    for (;;) {
        const ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0)
            throw std::runtime_error(std::string("Cannot read the password: ") +
                                     std::strerror(errno));
        if (n == 0 || c == '\n') break;
        line += c;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

class Terminal {
  public:
    Terminal() : fd_(::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY)) {
        if (fd_ < 0) {
            throw std::runtime_error(
                "No terminal to ask for the password; use --password-file or --password-fd.");
        }
    }
    ~Terminal() { ::close(fd_); }
    std::string Ask(const char* prompt) {
        (void)!::write(fd_, prompt, std::strlen(prompt));
        termios saved{};
        const bool is_tty = ::tcgetattr(fd_, &saved) == 0;
        if (is_tty) {
            termios quiet = saved;
            quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
            ::tcsetattr(fd_, TCSAFLUSH, &quiet);
        }
        std::string line;
        try {
            line = ReadLine(fd_);
        } catch (...) {
            if (is_tty) ::tcsetattr(fd_, TCSAFLUSH, &saved);
            throw;
        }
        if (is_tty) ::tcsetattr(fd_, TCSAFLUSH, &saved);
        (void)!::write(fd_, "\n", 1);
        return line;
    }

  private:
    int fd_;
};

}  // namespace

std::string ReadPasswordFromTerminal(bool confirm) {
    Terminal terminal;
    std::string password = terminal.Ask("Password: ");
    if (confirm) {
        std::string again = terminal.Ask("Password again: ");
        const bool same = again == password;
        SecureWipe(again);
        if (!same) {
            SecureWipe(password);
            throw std::runtime_error("The two passwords differ; nothing was done.");
        }
    }
    return password;
}

std::string ReadPasswordFromFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        throw std::runtime_error("Cannot read the password file \"" + path +
                                 "\": " + std::strerror(errno));
    }
    try {
        std::string line = ReadLine(fd);
        ::close(fd);
        return line;
    } catch (...) {
        ::close(fd);
        throw;
    }
}

std::string ReadPasswordFromDescriptor(int fd) {
    return ReadLine(fd);
}

}  // namespace nyx::cli

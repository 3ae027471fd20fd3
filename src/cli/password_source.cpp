#include "cli/password_source.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "base/utf8.h"

namespace nyx::cli {
namespace {

// Reads up to the first line break; a trailing carriage return belongs to the break. A line
// longer than kMaxPasswordBytes is refused (a password file of /dev/zero must end), and so are
// bytes that are not UTF-8: two such passwords could otherwise become the same key.
Secret ReadLine(int fd) {
    Secret line;
    char c = 0;
    for (;;) {
        const ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0)
            throw std::runtime_error(std::string("Cannot read the password: ") +
                                     std::strerror(errno));
        if (n == 0 || c == '\n') break;
        if (line.size() == kMaxPasswordBytes) {
            throw std::runtime_error("The password is longer than " +
                                     std::to_string(kMaxPasswordBytes) + " bytes.");
        }
        line.Append(c);
    }
    c = 0;
    if (!line.empty() && line.view().back() == '\r') line.PopBack();
    if (!IsValidUtf8(line.view())) {
        throw std::runtime_error("The password is not valid UTF-8 text.");
    }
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
    Secret Ask(const char* prompt) {
        (void)!::write(fd_, prompt, std::strlen(prompt));
        termios saved{};
        const bool is_tty = ::tcgetattr(fd_, &saved) == 0;
        if (is_tty) {
            termios quiet = saved;
            quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
            ::tcsetattr(fd_, TCSAFLUSH, &quiet);
        }
        Secret line;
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

Secret ReadPasswordFromTerminal(bool confirm) {
    Terminal terminal;
    Secret password = terminal.Ask("Password: ");
    if (confirm && !(terminal.Ask("Password again: ") == password)) {
        throw std::runtime_error("The two passwords differ; nothing was done.");
    }
    return password;
}

Secret ReadPasswordFromFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        throw std::runtime_error("Cannot read the password file \"" + path +
                                 "\": " + std::strerror(errno));
    }
    try {
        Secret line = ReadLine(fd);
        ::close(fd);
        return line;
    } catch (...) {
        ::close(fd);
        throw;
    }
}

Secret ReadPasswordFromDescriptor(int fd) {
    return ReadLine(fd);
}

}  // namespace nyx::cli

#include "cli/password_source.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "base/utf8.h"
#include "os/pending_file.h"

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

// While echo is off, a signal that ends or stops the program must give the terminal its echo
// back first: the state is kept where a handler can reach it.
int g_tty_fd = -1;
termios g_saved_tty{};
termios g_quiet_tty{};

void OnSignalAtPrompt(int signal_number) {
    const int saved_errno = errno;
    ::tcsetattr(g_tty_fd, TCSAFLUSH, &g_saved_tty);
    if (signal_number == SIGTSTP) {
        // Stop as usual; when continued, take echo away again and wait for the password.
        ::signal(SIGTSTP, SIG_DFL);
        ::raise(SIGTSTP);
        struct sigaction again {};
        again.sa_handler = OnSignalAtPrompt;
        ::sigemptyset(&again.sa_mask);
        ::sigaction(SIGTSTP, &again, nullptr);
        ::tcsetattr(g_tty_fd, TCSAFLUSH, &g_quiet_tty);
        errno = saved_errno;
        return;
    }
    (void)!::write(g_tty_fd, "\n", 1);
    RemovePendingFilesNow();
    ::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
}

// Echo off for the length of one prompt, with the signal handlers that restore it.
class QuietTerminal {
  public:
    explicit QuietTerminal(int fd) {
        if (::tcgetattr(fd, &g_saved_tty) != 0) return;
        active_ = true;
        g_tty_fd = fd;
        g_quiet_tty = g_saved_tty;
        g_quiet_tty.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        struct sigaction action {};
        action.sa_handler = OnSignalAtPrompt;
        ::sigemptyset(&action.sa_mask);
        for (int i = 0; i < 4; ++i) ::sigaction(kSignals[i], &action, &previous_[i]);
        ::tcsetattr(fd, TCSAFLUSH, &g_quiet_tty);
    }
    ~QuietTerminal() {
        if (!active_) return;
        ::tcsetattr(g_tty_fd, TCSAFLUSH, &g_saved_tty);
        for (int i = 0; i < 4; ++i) ::sigaction(kSignals[i], &previous_[i], nullptr);
    }
    QuietTerminal(const QuietTerminal&) = delete;
    QuietTerminal& operator=(const QuietTerminal&) = delete;

  private:
    static constexpr int kSignals[4] = {SIGINT, SIGTERM, SIGHUP, SIGTSTP};
    struct sigaction previous_[4]{};
    bool active_ = false;
};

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
        Secret line;
        {
            // Echo goes first, so nothing typed after the prompt appears is ever shown.
            QuietTerminal quiet(fd_);
            (void)!::write(fd_, prompt, std::strlen(prompt));
            line = ReadLine(fd_);
        }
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

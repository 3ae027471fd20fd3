#include "cli/password_source.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "os/pending_file.h"
#include "text/utf8.h"

namespace nyx::cli {
namespace {

// Set by the stop handler when the prompt was shown anew: what was typed before the stop is
// dropped, as the user starts again.
volatile sig_atomic_t g_prompt_restarted = 0;

// Reads up to the first line break; a trailing carriage return belongs to the break. A line
// longer than kMaxPasswordBytes is refused (a password file of /dev/zero must end), and so are
// bytes that are not UTF-8: two such passwords could otherwise become the same key.
Secret ReadLine(int fd) {
    Secret line;
    char c = 0;
    for (;;) {
        const ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR) {
            if (g_prompt_restarted) line.Clear();
            g_prompt_restarted = 0;
            continue;
        }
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
    // No password typed in the window can hold one, and a C string ends at it.
    if (line.view().find('\0') != std::string_view::npos) {
        throw std::runtime_error("The password contains a NUL byte, which a password cannot hold.");
    }
    return line;
}

// The regular file behind fd, if it is one.
std::optional<FileIdentity> RegularFileOf(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    FileIdentity id;
    id.device = info.st_dev;
    id.inode = info.st_ino;
    id.mode = info.st_mode;
    return id;
}

// While echo is off, a signal that ends or stops the program must give the terminal its echo
// back first: the state is kept where a handler can reach it.
int g_tty_fd = -1;
termios g_saved_tty{};
termios g_quiet_tty{};
const char* g_prompt = "";

void WriteText(const char* text) {
    (void)!::write(g_tty_fd, text, std::strlen(text));
}

void OnSignalAtPrompt(int signal_number) {
    const int saved_errno = errno;
    ::tcsetattr(g_tty_fd, TCSAFLUSH, &g_saved_tty);
    if (signal_number == SIGTSTP) {
        // Stop as the shell expects, with echo back on. This signal is blocked while its
        // handler runs, so it is let through for the one raise; when the program is continued,
        // echo goes off again and the prompt is shown anew.
        struct sigaction stop {
        }, mine{};
        stop.sa_handler = SIG_DFL;
        ::sigemptyset(&stop.sa_mask);
        ::sigaction(SIGTSTP, &stop, &mine);
        sigset_t just_this;
        ::sigemptyset(&just_this);
        ::sigaddset(&just_this, SIGTSTP);
        ::sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
        ::raise(SIGTSTP);  // stopped here until SIGCONT
        ::sigprocmask(SIG_BLOCK, &just_this, nullptr);
        ::sigaction(SIGTSTP, &mine, nullptr);
        ::tcsetattr(g_tty_fd, TCSAFLUSH, &g_quiet_tty);
        WriteText("\n");
        WriteText(g_prompt);
        g_prompt_restarted = 1;
        errno = saved_errno;
        return;
    }
    WriteText("\n");
    RemovePendingFilesNow();
    ::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
}

// Echo off for the length of one prompt, with the signal handlers that restore it.
class QuietTerminal {
  public:
    QuietTerminal(int fd, const char* prompt) {
        if (::tcgetattr(fd, &g_saved_tty) != 0) return;
        active_ = true;
        g_tty_fd = fd;
        g_prompt = prompt;
        g_quiet_tty = g_saved_tty;
        g_quiet_tty.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        struct sigaction action {};
        action.sa_handler = OnSignalAtPrompt;
        ::sigemptyset(&action.sa_mask);
        for (int i = 0; i < kCount; ++i) ::sigaction(kSignals[i], &action, &previous_[i]);
        ::tcsetattr(fd, TCSAFLUSH, &g_quiet_tty);
    }
    ~QuietTerminal() {
        if (!active_) return;
        ::tcsetattr(g_tty_fd, TCSAFLUSH, &g_saved_tty);
        for (int i = 0; i < kCount; ++i) ::sigaction(kSignals[i], &previous_[i], nullptr);
    }
    QuietTerminal(const QuietTerminal&) = delete;
    QuietTerminal& operator=(const QuietTerminal&) = delete;

  private:
    static constexpr int kCount = 5;
    static constexpr int kSignals[kCount] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP};
    struct sigaction previous_[kCount] {};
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
            QuietTerminal quiet(fd_, prompt);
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

ReadPassword ReadPasswordFromTerminal(bool confirm) {
    Terminal terminal;
    ReadPassword password{terminal.Ask("Password: "), std::nullopt};
    if (confirm && !(terminal.Ask("Password again: ") == password.secret)) {
        throw std::runtime_error("The two passwords differ; nothing was done.");
    }
    return password;
}

ReadPassword ReadPasswordFromFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        throw std::runtime_error("Cannot read the password file \"" + path +
                                 "\": " + std::strerror(errno));
    }
    try {
        ReadPassword password = ReadPasswordFromDescriptor(fd);
        ::close(fd);
        return password;
    } catch (...) {
        ::close(fd);
        throw;
    }
}

ReadPassword ReadPasswordFromDescriptor(int fd) {
    std::optional<FileIdentity> file = RegularFileOf(fd);
    return {ReadLine(fd), file};
}

}  // namespace nyx::cli

/*
 * Checks when a session bus counts as reachable and what is then done to the environment. Real
 * sockets, files and links in temporary folders play the bus. The first two tests pass address and
 * folder as arguments, while the last goes through the process environment, which other tests
 * share, and so restores it. Folders are declared before the sockets and variables that use them,
 * and so are destroyed after them.
 */
#include "ui/session_bus.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "support/temp_dir.h"

namespace nyx {
namespace {

// A listening Unix socket at path, as a bus daemon makes one.
class SocketFile {
  public:
    // It is bind that creates the file at path, so nothing may exist there beforehand.
    explicit SocketFile(const std::string& path) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The address starts zeroed and its last byte is never written, so the path stays
        // terminated. On Linux that leaves room for 107 bytes.
        std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
            throw std::runtime_error("cannot make a socket at " + path);
        }
    }
    // Closing the descriptor does not remove the socket's file from its folder.
    ~SocketFile() { ::close(fd_); }
    // A copy would close the same descriptor a second time.
    SocketFile(const SocketFile&) = delete;
    SocketFile& operator=(const SocketFile&) = delete;

  private:
    int fd_;
};

TEST(SessionBus, ReachableOnlyThroughAnAddressOrTheUsersOwnSocket) {
    const test::TempDir with_socket, with_file, with_link, empty;
    const SocketFile socket(with_socket / "bus");
    test::WriteFile(with_file / "bus", test::Bytes{});
    ASSERT_EQ(::symlink((with_socket / "bus").c_str(), (with_link / "bus").c_str()), 0);
    struct Case {
        const char* address;
        // Keeps a missing folder (nullopt, passed as a null pointer) apart from an empty one ("");
        // both are tried below.
        std::optional<std::string> runtime_dir;
        bool reachable;
    };
    // An address that is not empty decides alone, even beside a folder without a socket. A null or
    // empty one leaves the decision to "bus" in the runtime folder.
    const Case cases[] = {
        {"unix:path=/run/user/1000/bus", std::nullopt, true},
        {"unix:path=/run/user/1000/bus", empty.path(), true},
        {nullptr, std::nullopt, false},
        {"", std::nullopt, false},
        {"", empty.path(), false},
        {nullptr, with_socket.path(), true},
        {nullptr, with_file.path(), false},  // a file named bus is not a bus
        {nullptr, with_link.path(), false},  // nor is a link, as libdbus sees it
        {nullptr, "relative/folder", false},
        {nullptr, "", false},
    };
    for (const Case& c : cases) {
        const char* runtime_dir = c.runtime_dir ? c.runtime_dir->c_str() : nullptr;
        EXPECT_EQ(SessionBusReachable(c.address, runtime_dir), c.reachable)
            << (c.address ? c.address : "(no address)") << ", "
            << (runtime_dir ? runtime_dir : "(no runtime folder)");
    }
}

TEST(SessionBus, AnotherUsersSocketIsNotReachable) {
    const test::TempDir runtime;
    const SocketFile socket(runtime / "bus");
    // Must hold first: the false expected below can then come only from the change of owner.
    ASSERT_TRUE(SessionBusReachable(nullptr, runtime.path().c_str()));
    if (::chown((runtime / "bus").c_str(), 65534, 65534) != 0) {
        GTEST_SKIP() << "a socket of another user can be made only as root";
    }
    EXPECT_FALSE(SessionBusReachable(nullptr, runtime.path().c_str()));
}

// Sets or clears an environment variable for one scope.
class ScopedEnvironment {
  public:
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        // Copied at once, because setenv and unsetenv may invalidate the pointer that getenv
        // returned.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value != nullptr) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    // A variable that was unset before is unset again rather than left as an empty string. This
    // also undoes changes the tested code made in the meantime.
    ~ScopedEnvironment() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  private:
    // Not copied, so the name must outlive the object, as a string literal does.
    const char* name_;
    std::optional<std::string> old_;
};

// Three cases: neither address nor socket gives "disabled:", a given address is left alone, and a
// socket in the runtime folder leaves the variable unset. Each has a block of its own, so its
// variables are restored before the next case begins.
TEST(SessionBus, NoBusIsSaidWhereThereIsNoneAndABusIsKept) {
    const test::TempDir empty;
    {
        // Cleared explicitly, since a desktop session running the tests may have set it, and that
        // address would be kept.
        const ScopedEnvironment address("DBUS_SESSION_BUS_ADDRESS", nullptr);
        const ScopedEnvironment runtime("XDG_RUNTIME_DIR", empty.path().c_str());
        KeepSessionBusFromAutolaunching();
        ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr);
        EXPECT_STREQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), "disabled:");
    }
    {
        const ScopedEnvironment address("DBUS_SESSION_BUS_ADDRESS", "unix:path=/some/bus");
        KeepSessionBusFromAutolaunching();
        EXPECT_STREQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), "unix:path=/some/bus");
    }
    {
        const test::TempDir with_socket;
        const SocketFile socket(with_socket / "bus");
        const ScopedEnvironment address("DBUS_SESSION_BUS_ADDRESS", nullptr);
        const ScopedEnvironment runtime("XDG_RUNTIME_DIR", with_socket.path().c_str());
        KeepSessionBusFromAutolaunching();
        EXPECT_EQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr);
    }
}

}  // namespace
}  // namespace nyx

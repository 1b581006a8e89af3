// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "export/atomic_file.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kMaxNameInTemporary = 100; // keeps the temporary name within NAME_MAX
constexpr int kNameAttempts = 100;
constexpr int kCleanUpSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The temporary file a signal handler must remove. The name is written before the flag is set
// and the flag cleared before the name changes, so the handler never reads a name half written.
char signalTemporary[PATH_MAX];
std::atomic<bool> signalTemporaryArmed{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler reads the flag");

void RemoveTemporaryThenDie(int signal) {
    if (signalTemporaryArmed.load()) {
        unlink(signalTemporary);
    }
    // SA_RESETHAND has restored the default action, and the signal stays blocked while this
    // handler runs: raised again, it is delivered on return and ends the program as it would have.
    raise(signal);
}

// The clean-up signals held back while the temporary file and the flag change together.
class TSignalsHeld {
public:
    TSignalsHeld() {
        sigset_t set;
        sigemptyset(&set);
        for (const int s : kCleanUpSignals) {
            sigaddset(&set, s);
        }
        pthread_sigmask(SIG_BLOCK, &set, &previous_);
    }
    ~TSignalsHeld() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

    TSignalsHeld(const TSignalsHeld&) = delete;
    TSignalsHeld& operator=(const TSignalsHeld&) = delete;

private:
    sigset_t previous_;
};

void Arm(const std::string& temporary) {
    signalTemporaryArmed.store(false);
    if (temporary.size() < sizeof signalTemporary) {
        std::memcpy(signalTemporary, temporary.c_str(), temporary.size() + 1);
        signalTemporaryArmed.store(true);
    }
}

void Disarm() {
    signalTemporaryArmed.store(false);
}

[[noreturn]] void ThrowWriteError(const std::string& path, int error) {
    throw EWriteError("Cannot write the file '" + path +
                      "': " + std::generic_category().message(error));
}

std::string RandomSuffix() {
    static const char kAlphabet[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device device;
    std::uniform_int_distribution<std::size_t> pick(0, sizeof(kAlphabet) - 2);
    std::string suffix(8, ' ');
    for (char& c : suffix) {
        c = kAlphabet[pick(device)];
    }
    return suffix;
}

// 0 on success, else the error number.
int WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    // A full disk or a failing network file system may only speak up here.
    if (fsync(fd) != 0 && errno != EINVAL) {
        return errno;
    }
    return 0;
}

// Makes the rename itself survive a power cut; a folder that cannot be synced is no failure.
void SyncFolder(const std::string& folder) {
    const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

} // namespace

TFileReplacement::TFileReplacement(const std::string& path) : path_(path) {
    // The folder keeps its trailing slash ("" for the current folder, "/" for the root).
    const std::size_t slash = path.rfind('/');
    folder_ = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = path.substr(folder_.size());
    if (name.empty() || name == "." || name == "..") {
        ThrowWriteError(path, EISDIR);
    }

    struct stat target {};
    if (lstat(path.c_str(), &target) == 0) {
        if (S_ISDIR(target.st_mode)) {
            ThrowWriteError(path, EISDIR);
        }
        // Replacing a file the user could not open for writing would overrule its permissions.
        if (!S_ISLNK(target.st_mode) && faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
            ThrowWriteError(path, errno);
        }
    } else if (errno != ENOENT) {
        ThrowWriteError(path, errno);
    }

    const std::string stem = folder_ + "." + name.substr(0, kMaxNameInTemporary) + ".";
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string candidate = stem + RandomSuffix() + ".tmp";
        const TSignalsHeld held;
        Arm(candidate);
        // Exclusive creation never opens what is already there, a symbolic link included.
        fd_ = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd_ >= 0) {
            temporary_ = candidate;
            return;
        }
        const int error = errno;
        Disarm();
        if (error != EEXIST) {
            ThrowWriteError(path, error);
        }
    }
    ThrowWriteError(path, EEXIST);
}

TFileReplacement::~TFileReplacement() {
    Discard();
}

void TFileReplacement::Discard() {
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        const TSignalsHeld held;
        unlink(temporary_.c_str());
        temporary_.clear();
        Disarm();
    }
}

void TFileReplacement::Commit(std::string_view bytes) {
    if (temporary_.empty()) {
        ThrowWriteError(path_, EBADF);
    }
    int error = WriteAll(fd_, bytes);
    struct stat target {};
    if (error == 0 && lstat(path_.c_str(), &target) == 0 && S_ISREG(target.st_mode)) {
        // The file keeps being the user's file as far as the system lets us: owner and group
        // first (each may be refused, which is no failure), then the permissions.
        if (fchown(fd_, target.st_uid, target.st_gid) != 0) {
            [[maybe_unused]] const int ignored = fchown(fd_, static_cast<uid_t>(-1), target.st_gid);
        }
        if (fchmod(fd_, target.st_mode & 07777) != 0) {
            error = errno;
        }
    }
    if (error == 0) {
        const int result = close(fd_);
        fd_ = -1;
        error = result == 0 ? 0 : errno;
    }
    if (error == 0) {
        const TSignalsHeld held;
        if (rename(temporary_.c_str(), path_.c_str()) == 0) {
            temporary_.clear();
            Disarm();
        } else {
            error = errno;
        }
    }
    if (error != 0) {
        Discard();
        ThrowWriteError(path_, error);
    }
    SyncFolder(folder_);
}

void WriteFileAtomically(const std::string& path, std::string_view bytes) {
    TFileReplacement file(path);
    file.Commit(bytes);
}

void RemoveTemporaryFileOnSignals() {
    for (const int s : kCleanUpSignals) {
        struct sigaction previous {};
        if (sigaction(s, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) {
            continue;
        }
        struct sigaction action {};
        action.sa_handler = RemoveTemporaryThenDie;
        sigemptyset(&action.sa_mask);
        for (const int other : kCleanUpSignals) {
            sigaddset(&action.sa_mask, other);
        }
        action.sa_flags = SA_RESETHAND;
        sigaction(s, &action, nullptr);
    }
}

// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/atomic_file.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <random>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include "system/fatal_signals.h"
#include "system/open_files.h"

namespace {

constexpr std::size_t kMaxNameInTemporary = 100; // keeps the temporary name within NAME_MAX
constexpr std::size_t kSuffixLength = 8;
constexpr char kSuffixAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr char kTemporaryEnd[] = ".tmp";
constexpr int kNameAttempts = 100;
constexpr int kCleanUpSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT,
                                   SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2};

// The named temporary file a signal handler must remove, relative to its folder. The name is
// written before the flag is set and the flag cleared before the name changes, so the handler
// never reads a name half written.
char signalTemporary[NAME_MAX + 1];
std::atomic<int> signalFolderFd{-1};
std::atomic<bool> signalTemporaryArmed{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler reads the flag");
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads the folder");

} // namespace

void RemoveUnfinishedTemporary() noexcept {
    if (signalTemporaryArmed.load()) {
        unlinkat(signalFolderFd.load(), signalTemporary, 0);
    }
}

namespace {

void RemoveTemporaryThenDie(int signal) {
    RemoveUnfinishedTemporary();
    raise(signal); // see HandleEndingSignals
}

// Only a file with a name needs the handlers, so a program whose file system has unnamed files
// keeps its signals as they were.
void RemoveNamedTemporaryOnSignals() {
    static std::once_flag installed;
    std::call_once(installed, [] { HandleEndingSignals(kCleanUpSignals, RemoveTemporaryThenDie); });
}

// A write beyond the file size limit then fails with EFBIG, reported like any failed write.
void FailWritesOverTheSizeLimit() {
    static std::once_flag ignored;
    std::call_once(ignored, [] { signal(SIGXFSZ, SIG_IGN); });
}

// Every catchable signal held back while a temporary name and what knows of it change together.
class TSignalsHeld {
public:
    TSignalsHeld() {
        sigset_t set;
        sigfillset(&set);
        pthread_sigmask(SIG_BLOCK, &set, &previous_);
    }
    ~TSignalsHeld() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

    TSignalsHeld(const TSignalsHeld&) = delete;
    TSignalsHeld& operator=(const TSignalsHeld&) = delete;

private:
    sigset_t previous_;
};

void Arm(int folderFd, const std::string& temporary) {
    signalTemporaryArmed.store(false);
    if (temporary.size() < sizeof signalTemporary) {
        std::memcpy(signalTemporary, temporary.c_str(), temporary.size() + 1);
        signalFolderFd.store(folderFd);
        signalTemporaryArmed.store(true);
    }
}

void Disarm() {
    signalTemporaryArmed.store(false);
}

[[noreturn]] void ThrowWriteError(const std::string& path, const std::string& reason) {
    throw EWriteError("Cannot write the file '" + path + "': " + reason);
}

[[noreturn]] void ThrowWriteError(const std::string& path, int error) {
    // "Too many open files" would leave the user to guess which limit, and by how much.
    if (error == EMFILE) {
        if (const std::optional<std::string> limit =
                TooFewOpenFiles("to write the file '" + path + "'")) {
            throw EWriteError(*limit);
        }
    }
    ThrowWriteError(path, std::generic_category().message(error));
}

// ".NAME." for ".NAME.XXXXXXXX.tmp", a hidden name beside the target.
std::string TemporaryStem(const std::string& name) {
    std::string stem(1, '.');
    stem.append(name, 0, kMaxNameInTemporary);
    stem += '.';
    return stem;
}

std::string RandomSuffix() {
    std::random_device device;
    std::uniform_int_distribution<std::size_t> pick(0, sizeof(kSuffixAlphabet) - 2);
    std::string suffix(kSuffixLength, ' ');
    for (char& c : suffix) {
        c = kSuffixAlphabet[pick(device)];
    }
    return suffix;
}

std::string TemporaryName(const std::string& stem) {
    return stem + RandomSuffix() + kTemporaryEnd;
}

// Whether `entry` is a name TemporaryName could have given for `stem`.
bool IsTemporaryNameOf(std::string_view entry, const std::string& stem) {
    const std::size_t end = sizeof kTemporaryEnd - 1;
    if (entry.size() != stem.size() + kSuffixLength + end || entry.substr(0, stem.size()) != stem ||
        entry.substr(entry.size() - end) != kTemporaryEnd) {
        return false;
    }
    const std::string_view suffix = entry.substr(stem.size(), kSuffixLength);
    return suffix.find_first_not_of(kSuffixAlphabet) == std::string_view::npos;
}

// A kill that lands between giving the new file its temporary name and renaming it over the target
// leaves that file, complete, beside the target; no pair of system calls closes that gap. A later
// replacement of the same target takes such leftovers away: regular files of this user with a
// temporary name of that target's, once this replacement's own file has the target's name. A name
// cut short to fit its temporary names could share them with another target: its leftovers stay.
void RemoveLeftovers(int folderFd, const std::string& name) {
    if (name.size() > kMaxNameInTemporary) {
        return;
    }
    const int listed = openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0) {
        return;
    }
    DIR* folder = fdopendir(listed);
    if (folder == nullptr) {
        close(listed);
        return;
    }
    const std::string stem = TemporaryStem(name);
    while (const dirent* entry = readdir(folder)) {
        struct stat found {};
        if (IsTemporaryNameOf(entry->d_name, stem) &&
            fstatat(folderFd, entry->d_name, &found, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(found.st_mode) && found.st_uid == geteuid()) {
            unlinkat(folderFd, entry->d_name, 0);
        }
    }
    closedir(folder);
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
void SyncFolder(int folderFd) {
    const int fd = openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

// What replacing may overwrite: a regular file, a symbolic link (replaced, never followed), or
// nothing yet. Anything else would lose what it is, and a reader waiting on a FIFO would wait on.
std::string WhatIsInTheWay(mode_t mode) {
    if (S_ISDIR(mode)) {
        return std::generic_category().message(EISDIR);
    }
    if (S_ISFIFO(mode)) {
        return "it is a FIFO (named pipe), not a regular file";
    }
    if (S_ISSOCK(mode)) {
        return "it is a socket, not a regular file";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "it is a device, not a regular file";
    }
    return "it is not a regular file";
}

bool MayBeReplaced(mode_t mode) {
    return S_ISREG(mode) || S_ISLNK(mode);
}

// The permissions open(..., 0666) gives a new file: 0666 less the umask, read from the system
// rather than by setting the umask and back, which would change it for a moment for every thread.
// Where it cannot be read, the file stays the user's own.
mode_t NewFileMode() {
    const int fd = open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return 0600;
    }
    char text[4096];
    const ssize_t got = read(fd, text, sizeof text - 1);
    close(fd);
    if (got <= 0) {
        return 0600;
    }
    text[got] = '\0';
    const char* field = std::strstr(text, "\nUmask:");
    if (field == nullptr) {
        return 0600;
    }
    char* end = nullptr;
    const unsigned long mask = std::strtoul(field + std::strlen("\nUmask:"), &end, 8);
    return end == field + std::strlen("\nUmask:") ? 0600 : 0666 & ~static_cast<mode_t>(mask);
}

// The folder as the user named it, for messages.
std::string FolderShown(const std::string& folder) {
    if (folder.empty()) {
        return ".";
    }
    return folder.size() > 1 ? folder.substr(0, folder.size() - 1) : folder;
}

} // namespace

TFileReplacement::TFileReplacement(const std::string& path, TTemporaryFile kind) : path_(path) {
    FailWritesOverTheSizeLimit();
    // The folder keeps its trailing slash ("" for the current folder, "/" for the root).
    const std::size_t slash = path.rfind('/');
    folder_ = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    name_ = path.substr(folder_.size());
    if (name_.empty() || name_ == "." || name_ == "..") {
        ThrowWriteError(path, EISDIR);
    }

    // Everything after this is relative to the folder, so a path near PATH_MAX needs no longer
    // one for its temporary file.
    folderFd_ = open(folder_.empty() ? "." : folder_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folderFd_ < 0) {
        ThrowWriteError(path, errno);
    }

    struct stat target {};
    if (fstatat(folderFd_, name_.c_str(), &target, AT_SYMLINK_NOFOLLOW) == 0) {
        if (!MayBeReplaced(target.st_mode)) {
            Fail(-1);
        }
        // Replacing a file the user could not open for writing would overrule its permissions.
        if (S_ISREG(target.st_mode) && faccessat(folderFd_, name_.c_str(), W_OK, AT_EACCESS) != 0) {
            Fail(errno);
        }
    } else if (errno != ENOENT) {
        Fail(errno);
    }

    if (kind == TTemporaryFile::Unnamed) {
        fd_ = openat(folderFd_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            return;
        }
        // Kernels and file systems without unnamed files say so in one of these ways.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            Fail(errno, true);
        }
    }
    CreateNamed();
}

void TFileReplacement::CreateNamed() {
    RemoveNamedTemporaryOnSignals();
    const std::string stem = TemporaryStem(name_);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string candidate = TemporaryName(stem);
        const TSignalsHeld held;
        Arm(folderFd_, candidate);
        // Exclusive creation never opens what is already there, a symbolic link included. The
        // file is visible beside the target until the commit, so only its owner may read it;
        // the commit gives it the permissions it will keep.
        fd_ = openat(folderFd_, candidate.c_str(),
                     O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd_ >= 0) {
            temporary_ = candidate;
            return;
        }
        const int error = errno;
        Disarm();
        if (error != EEXIST) {
            Fail(error, true);
        }
    }
    Fail(EEXIST);
}

TFileReplacement::~TFileReplacement() {
    Discard();
    if (folderFd_ >= 0) {
        close(folderFd_);
    }
}

void TFileReplacement::Discard() {
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        const TSignalsHeld held;
        unlinkat(folderFd_, temporary_.c_str(), 0);
        temporary_.clear();
        Disarm();
    }
}

void TFileReplacement::Fail(int error, bool inFolder) {
    Discard();
    std::optional<std::string> reason;
    if (error < 0) {
        struct stat target {};
        fstatat(folderFd_, name_.c_str(), &target, AT_SYMLINK_NOFOLLOW);
        reason = WhatIsInTheWay(target.st_mode);
    } else if (inFolder && (error == EACCES || error == EPERM || error == EROFS)) {
        // The folder's refusal is said to be the folder's: the file itself may well be writable.
        reason = "its folder '" + FolderShown(folder_) +
                 "' takes no new files: " + std::generic_category().message(error);
    }
    close(folderFd_);
    folderFd_ = -1;
    if (reason) {
        ThrowWriteError(path_, *reason);
    }
    ThrowWriteError(path_, error);
}

// Gives the unnamed file a name, then puts that name over the target's with all catchable signals
// held, so no handler runs between the two steps.
void TFileReplacement::LinkAndRename() {
    const std::string stem = TemporaryStem(name_);
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    const TSignalsHeld held;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string candidate = TemporaryName(stem);
        // Through /proc any user may link a file they opened; AT_EMPTY_PATH needs a privilege.
        int linked =
            linkat(AT_FDCWD, self.c_str(), folderFd_, candidate.c_str(), AT_SYMLINK_FOLLOW);
        if (linked != 0 && errno == ENOENT) {
            linked = linkat(fd_, "", folderFd_, candidate.c_str(), AT_EMPTY_PATH);
        }
        if (linked != 0) {
            if (errno == EEXIST) {
                continue;
            }
            Fail(errno, true);
        }
        if (renameat(folderFd_, candidate.c_str(), folderFd_, name_.c_str()) != 0) {
            const int error = errno;
            unlinkat(folderFd_, candidate.c_str(), 0);
            Fail(error, true);
        }
        return;
    }
    Fail(EEXIST);
}

void TFileReplacement::Commit(std::string_view bytes) {
    if (fd_ < 0) {
        ThrowWriteError(path_, EBADF);
    }
    int error = WriteAll(fd_, bytes);
    if (error != 0) {
        Fail(error);
    }
    struct stat target {};
    const bool exists = fstatat(folderFd_, name_.c_str(), &target, AT_SYMLINK_NOFOLLOW) == 0;
    if (exists) {
        // Something else may have been put there while the bytes were made.
        if (!MayBeReplaced(target.st_mode)) {
            Fail(-1);
        }
        if (S_ISREG(target.st_mode)) {
            // The file keeps being the user's file as far as the system lets us: owner and group
            // first (each may be refused, which is no failure), then the permissions.
            if (fchown(fd_, target.st_uid, target.st_gid) != 0) {
                [[maybe_unused]] const int ignored =
                    fchown(fd_, static_cast<uid_t>(-1), target.st_gid);
            }
            if (fchmod(fd_, target.st_mode & 07777) != 0) {
                Fail(errno);
            }
        }
    }
    // An unnamed file was created with a new file's permissions; a named one is still private.
    if (!temporary_.empty() && !(exists && S_ISREG(target.st_mode)) &&
        fchmod(fd_, NewFileMode()) != 0) {
        Fail(errno);
    }
    if (temporary_.empty()) {
        LinkAndRename();
    } else {
        const TSignalsHeld held;
        if (renameat(folderFd_, temporary_.c_str(), folderFd_, name_.c_str()) != 0) {
            Fail(errno, true);
        }
        temporary_.clear();
        Disarm();
    }
    // Closing after the rename: the bytes are already on the disk, and an unnamed file closed
    // before it had a name would be gone.
    close(fd_);
    fd_ = -1;
    RemoveLeftovers(folderFd_, name_);
    SyncFolder(folderFd_);
}

void WriteFileAtomically(const std::string& path, std::string_view bytes) {
    TFileReplacement file(path);
    file.Commit(bytes);
}

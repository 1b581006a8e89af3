#include "app/export/atomic_file.h"

#include <cerrno>
#include <cstddef>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::size_t kMaxNameInTemporary = 100; // keeps the temporary name within NAME_MAX
constexpr int kNameAttempts = 100;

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

// The temporary file while it is being written: closed and removed unless it was handed over.
class TTemporaryFile {
public:
    // `folder` is empty or ends with "/".
    TTemporaryFile(const std::string& folder, const std::string& name, const std::string& path) {
        const std::string stem = folder + "." + name.substr(0, kMaxNameInTemporary) + ".";
        for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
            const std::string candidate = stem + RandomSuffix() + ".tmp";
            // Exclusive creation never opens what is already there, a symbolic link included.
            fd_ =
                open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
            if (fd_ >= 0) {
                path_ = candidate;
                return;
            }
            if (errno != EEXIST) {
                ThrowWriteError(path, errno);
            }
        }
        ThrowWriteError(path, EEXIST);
    }

    ~TTemporaryFile() {
        Close();
        if (!path_.empty()) {
            unlink(path_.c_str());
        }
    }

    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;

    // 0 on success, else the error number.
    int WriteAll(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t written = write(fd_, bytes.data(), bytes.size());
            if (written < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return errno;
            }
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
        // A full disk or a failing network file system may only speak up here.
        if (fsync(fd_) != 0 && errno != EINVAL) {
            return errno;
        }
        return 0;
    }

    int Close() {
        if (fd_ < 0) {
            return 0;
        }
        const int result = close(fd_);
        fd_ = -1;
        return result == 0 ? 0 : errno;
    }

    // 0 on success, after which the file belongs to `target` and is no longer removed.
    int RenameTo(const std::string& target) {
        if (rename(path_.c_str(), target.c_str()) != 0) {
            return errno;
        }
        path_.clear();
        return 0;
    }

private:
    int fd_ = -1;
    std::string path_;
};

// Makes the rename itself survive a power cut; a folder that cannot be synced is no failure.
void SyncFolder(const std::string& folder) {
    const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

} // namespace

void WriteFileAtomically(const std::string& path, std::string_view bytes) {
    // The folder keeps its trailing slash ("" for the current folder, "/" for the root).
    const std::size_t slash = path.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = path.substr(folder.size());
    if (name.empty() || name == "." || name == "..") {
        ThrowWriteError(path, EISDIR);
    }

    TTemporaryFile temporary(folder, name, path);
    int error = temporary.WriteAll(bytes);
    if (error == 0) {
        error = temporary.Close();
    }
    if (error == 0) {
        error = temporary.RenameTo(path);
    }
    if (error != 0) {
        ThrowWriteError(path, error);
    }
    SyncFolder(folder);
}

#include "platform/storage/FileStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/Log.h"

namespace engine::storage {

// The default methods pass straight through and leave errno as the system set it, so a subclass
// can override one step and keep the rest real.
int FileOps::Open(const char* path, int flags, int mode) { return ::open(path, flags, mode); }
long FileOps::Write(int fd, const void* data, std::size_t size) { return static_cast<long>(::write(fd, data, size)); }
int FileOps::Fsync(int fd) { return ::fsync(fd); }
int FileOps::Close(int fd) { return ::close(fd); }
int FileOps::Rename(const char* from, const char* to) { return ::rename(from, to); }
int FileOps::Link(const char* from, const char* to) { return ::link(from, to); }
int FileOps::Unlink(const char* path) { return ::unlink(path); }

namespace {
FileOps g_realOps;
FileOps* g_ops = &g_realOps;

std::string Failure(const char* step, const std::string& path) {
    return std::string(step) + " " + path + ": " + std::strerror(errno);
}

// Examples: "a.sav" gives ".", "/a.sav" gives "/" and "/x/a.sav" gives "/x".
std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}
}  // namespace

// Only the pointer is kept: the caller owns the object and must restore the default before
// destroying it.
void SetFileOps(FileOps* ops) { g_ops = ops ? ops : &g_realOps; }

std::string BackupPathOf(const std::string& path) { return path + ".bak"; }
std::string TempPathOf(const std::string& path) {
    static std::atomic<unsigned long> counter{0};
    return path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(++counter);
}

bool IsTemporaryName(std::string_view name) {
    const auto mark = name.rfind(".tmp");
    if (mark == std::string_view::npos || mark == 0) return false;
    std::string_view rest = name.substr(mark + 4);
    if (rest.empty()) return true;
    // ".<pid>.<n>"
    auto digits = [&rest] {
        if (rest.empty() || rest[0] != '.') return false;
        rest.remove_prefix(1);
        std::size_t n = 0;
        while (n < rest.size() && std::isdigit(static_cast<unsigned char>(rest[n]))) ++n;
        if (n == 0) return false;
        rest.remove_prefix(n);
        return true;
    };
    return digits() && digits() && rest.empty();
}

bool FileExists(const std::string& path) {
    struct stat st {};
    // Folders and paths that cannot be examined count as not existing.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

namespace {
/// Why the file is not one to read, or empty text.
std::string RefusalOf(const struct stat& st, const std::string& path, std::size_t maxBytes) {
    if (!S_ISREG(st.st_mode)) return path + " is not a regular file";
    if (static_cast<unsigned long long>(st.st_size) > maxBytes)
        return path + " is larger than " + std::to_string(maxBytes) + " bytes";
    return {};
}
}  // namespace

ReadResult ReadWholeFile(const std::string& path, std::size_t maxBytes) {
    ReadResult r;
    // Looked at before opening, so a device or pipe under the name is never opened.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        r.exists = errno != ENOENT;
        if (r.exists) r.error = Failure("stat", path);
        return r;
    }
    r.exists = true;
    if (r.error = RefusalOf(st, path, maxBytes); !r.error.empty()) return r;

    // Non-blocking: should the name be swapped for a pipe after the look, opening it must not wait
    // for a writer that never comes.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        r.exists = errno != ENOENT;
        if (r.exists) r.error = Failure("open", path);
        return r;
    }
    if (::fstat(fd, &st) != 0) {
        r.error = Failure("fstat", path);
        ::close(fd);
        return r;
    }
    if (r.error = RefusalOf(st, path, maxBytes); !r.error.empty()) {
        ::close(fd);
        return r;
    }
    char buf[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            r.error = Failure("read", path);
            ::close(fd);
            r.text.clear();
            return r;
        }
        if (n == 0) break;
        // The file may still be growing while it is read.
        if (r.text.size() + static_cast<std::size_t>(n) > maxBytes) {
            r.error = path + " is larger than " + std::to_string(maxBytes) + " bytes";
            ::close(fd);
            r.text.clear();
            return r;
        }
        r.text.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    r.ok = true;
    return r;
}

bool ReplaceFile(const std::string& path, std::string_view content, std::string& error, bool keepBackup) {
    FileOps& ops = *g_ops;
    // A name of our own, made new: whatever already sits there (a link, another writer's file)
    // is never opened, let alone truncated.
    std::string tmp;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        tmp = TempPathOf(path);
        fd = ops.Open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        error = Failure("open", tmp);
        return false;
    }
    const char* data = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        const long n = ops.Write(fd, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            error = Failure("write", tmp);
            ops.Close(fd);
            ops.Unlink(tmp.c_str());
            return false;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    // Without this the rename could reach the disk before the data, and a power cut would leave
    // an empty file under the real name.
    if (ops.Fsync(fd) != 0) {
        error = Failure("fsync", tmp);
        ops.Close(fd);
        ops.Unlink(tmp.c_str());
        return false;
    }
    if (ops.Close(fd) != 0) {
        error = Failure("close", tmp);
        ops.Unlink(tmp.c_str());
        return false;
    }

    if (keepBackup && FileExists(path)) {
        // A second name for the current file: the rename below then leaves it in place as the
        // backup. Losing the backup is not worth failing the save for.
        const std::string bak = BackupPathOf(path);
        if (ops.Unlink(bak.c_str()) != 0 && errno != ENOENT)
            Log::Warning("FileStore: could not replace backup {}: {}", bak, std::strerror(errno));
        else if (ops.Link(path.c_str(), bak.c_str()) != 0)
            Log::Warning("FileStore: could not keep backup {}: {}", bak, std::strerror(errno));
    }

    if (ops.Rename(tmp.c_str(), path.c_str()) != 0) {
        error = Failure("rename", tmp);
        ops.Unlink(tmp.c_str());
        return false;
    }

    // Makes the rename itself durable. The new content is already in place, so a failure here
    // is only worth a warning.
    const std::string folder = FolderOf(path);
    const int dirFd = ops.Open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (dirFd < 0) {
        Log::Warning("FileStore: {}", Failure("open", folder));
    } else {
        if (ops.Fsync(dirFd) != 0) Log::Warning("FileStore: {}", Failure("fsync", folder));
        ops.Close(dirFd);
    }
    return true;
}

std::string SetAside(const std::string& path, std::string& error) {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    const std::string base = path + ".unreadable-" + stamp;
    // Tries the plain name, then "-1" to "-999", which separates files set aside within the same
    // second.
    for (int n = 0; n < 1000; ++n) {
        const std::string target = n == 0 ? base : base + "-" + std::to_string(n);
        struct stat st {};
        // Rename would silently replace an existing target. lstat also counts a dangling symbolic
        // link as taken.
        if (::lstat(target.c_str(), &st) == 0) continue;  // never overwrite an earlier one
        if (g_ops->Rename(path.c_str(), target.c_str()) == 0) return target;
        // A failed rename ends the search at once; only taken names move on to the next number.
        error = Failure("rename", path);
        return {};
    }
    error = "no free name to set " + path + " aside";
    return {};
}

}  // namespace engine::storage

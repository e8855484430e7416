#include "platform/storage/PrivateFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/storage/FileStore.h"

namespace engine::storage {

namespace {
std::string Failure(const char* step, const std::string& path) {
    return std::string(step) + " " + path + ": " + std::strerror(errno);
}
}  // namespace

int OpenPrivateFile(const std::string& path, int flags, std::string& error) {
    // Truncated only once it is known to be ours, not at the open. O_NONBLOCK: a FIFO planted
    // under the name would otherwise hold the open until a reader came.
    const bool truncate = (flags & O_TRUNC) != 0;
    const int fd = ::open(path.c_str(), (flags & ~O_TRUNC) | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0) {
        error = errno == ELOOP ? path + " is a link; it is not followed" : Failure("open", path);
        return -1;
    }
    auto refuse = [&](std::string why) {
        error = std::move(why);
        ::close(fd);
        return -1;
    };
    struct stat st {};
    if (::fstat(fd, &st) != 0) return refuse(Failure("stat", path));
    if (!S_ISREG(st.st_mode)) return refuse(path + " is not a plain file");
    // A second name would let writing here change a file somewhere else.
    if (st.st_nlink > 1) return refuse(path + " has other names (hard links); it is not written");
    // A file left by an earlier version may be readable by others; from now on it is not.
    if ((st.st_mode & 07777) != 0600 && ::fchmod(fd, 0600) != 0) return refuse(Failure("chmod", path));
    if (truncate && ::ftruncate(fd, 0) != 0) return refuse(Failure("truncate", path));
    const int fl = ::fcntl(fd, F_GETFL);
    if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    return fd;
}

bool EnsurePrivateFolder(const std::string& path, std::string& error) {
    int made = ::mkdir(path.c_str(), 0700);
    if (made != 0 && errno == ENOENT) {
        const auto slash = path.rfind('/');
        if (slash != std::string::npos && slash > 0 && EnsureDirectory(path.substr(0, slash)))
            made = ::mkdir(path.c_str(), 0700);
    }
    if (made == 0) {
        // The umask may have taken bits away from the mode asked for; this makes it exactly 0700.
        if (::chmod(path.c_str(), 0700) != 0) {
            error = Failure("chmod", path);
            return false;
        }
        return true;
    }
    if (errno != EEXIST) {
        error = Failure("mkdir", path);
        return false;
    }
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        error = Failure("stat", path);
        return false;
    }
    if (S_ISLNK(st.st_mode)) {
        error = path + " is a link; it is not followed";
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        error = path + " is not a folder";
        return false;
    }
    return true;
}

bool FolderWritable(const std::string& folder, std::string& error) {
    // Named as a temporary file, so one left by a crash here is cleared at the next start.
    const std::string probe = folder + "/write-test.tmp." + std::to_string(::getpid()) + ".0";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

int ClearStaleTemporaries(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsTemporaryName(entry->d_name)) continue;
        const std::string path = folder + "/" + entry->d_name;
        struct stat st {};
        // A link under such a name is removed too (the link only, never what it points at).
        if (::lstat(path.c_str(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))) continue;
        if (::unlink(path.c_str()) == 0)
            ++removed;
        else
            Log::Warning("FileStore: could not remove {}: {}", path, std::strerror(errno));
    }
    ::closedir(dir);
    return removed;
}

std::unique_ptr<FolderLock> FolderLock::Take(const std::string& folder, std::string& error) {
    const int fd = OpenPrivateFile(folder + "/" + c_fileName, O_RDWR | O_CREAT, error);
    if (fd < 0) return nullptr;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        error = errno == EWOULDBLOCK ? "another instance of the game is using " + folder
                                     : Failure("lock", folder);
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<FolderLock>(new FolderLock(fd));
}

FolderLock::~FolderLock() { ::close(_fd); }

}  // namespace engine::storage

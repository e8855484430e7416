#pragma once
// The game's own files in its data folder: made readable by this user alone whatever the umask
// (files 0600, folders 0700), never opened through a link someone planted in the folder, and a
// folder one process at a time.

#include <memory>
#include <string>

namespace engine::storage {

/// Opens a regular file for writing with `flags` (O_CREAT, O_TRUNC, O_APPEND...), refusing a
/// link or anything but a plain file at `path`, and sets its mode to 0600. -1 (and the reason
/// in `error`) on failure.
int OpenPrivateFile(const std::string& path, int flags, std::string& error);

/// Makes the folder (and missing parents) with mode 0700, or accepts it when it is already a
/// real folder; a link or a file in its place is refused.
bool EnsurePrivateFolder(const std::string& path, std::string& error);

/// Whether new files can be made in `folder` (saves are written beside their file and renamed):
/// tried by making and removing a probe file, since file modes are not the whole story (a
/// read-only mount, an immutable folder, the superuser). False, with the reason in `error`.
bool FolderWritable(const std::string& folder, std::string& error);

/// Removes what crashed saves left in `folder`: only plain files named as a temporary file (see
/// IsTemporaryName). Call it only while holding the folder's lock, or another process's save
/// under way could lose its temporary file. Returns how many were removed.
int ClearStaleTemporaries(const std::string& folder);

/// An exclusive lock on a folder, held until the object goes (or the process ends, even by a
/// crash: the system drops it then).
class FolderLock {
public:
    /// The lock, or nullptr with the reason in `error` (another process holding it, or the lock
    /// file could not be had).
    static std::unique_ptr<FolderLock> Take(const std::string& folder, std::string& error);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    static constexpr const char* c_fileName = "rumblow.lock";

private:
    explicit FolderLock(int fd) : _fd(fd) {}
    int _fd;
};

}  // namespace engine::storage

#pragma once
// Small, whole-file storage for saves and caches.
//
// ReplaceFile never leaves a torn file behind: it writes a temporary file beside the target (a
// fresh name each time, made by this process alone, so it never writes through a link planted
// there nor into another writer's temporary file),
// flushes it to disk, keeps the current file as "<path>.bak" and renames the temporary file over
// the target, then flushes the folder. A crash at any moment leaves either the old or the new
// content under the path.
//
// The system calls go through FileOps so tests can make any single step fail (or stop dead, as a
// crash would) and check what is left on disk.

#include <cstddef>
#include <string>
#include <string_view>

namespace engine::storage {

class FileOps {
public:
    virtual ~FileOps() = default;
    /// POSIX semantics: -1 with errno set on failure.
    virtual int Open(const char* path, int flags, int mode);
    virtual long Write(int fd, const void* data, std::size_t size);
    virtual int Fsync(int fd);
    virtual int Close(int fd);
    virtual int Rename(const char* from, const char* to);
    virtual int Link(const char* from, const char* to);
    virtual int Unlink(const char* path);
};

/// Replaces the system calls (nullptr: the real ones). Tests only.
void SetFileOps(FileOps* ops);

struct ReadResult {
    bool exists = false;  ///< false: there is no such file (not an error)
    bool ok = false;      ///< the whole file was read into text
    std::string text;
    std::string error;
};

/// Save and configuration files are a few kilobytes; a file far past that is not one the game
/// wrote, and reading it whole would only cost memory.
inline constexpr std::size_t kMaxReadBytes = 1024 * 1024;

/// Reads a regular file of at most `maxBytes`. Anything else under the path (a folder, a pipe, a
/// device, a larger file) exists but is refused with the reason in `error`, without blocking and
/// without reading it.
[[nodiscard]] ReadResult ReadWholeFile(const std::string& path, std::size_t maxBytes = kMaxReadBytes);
[[nodiscard]] bool FileExists(const std::string& path);

/// Writes `content` to `path` crash-safely (see above). On failure the old file is untouched,
/// `error` says which step failed, and false is returned.
bool ReplaceFile(const std::string& path, std::string_view content, std::string& error, bool keepBackup = true);

[[nodiscard]] std::string BackupPathOf(const std::string& path);
/// A temporary name for `path` no other save uses: "<path>.tmp.<pid>.<n>".
[[nodiscard]] std::string TempPathOf(const std::string& path);
/// Whether a file name (no folder) has the form TempPathOf gives, or the single "<name>.tmp"
/// earlier versions used: what a crashed save leaves behind.
[[nodiscard]] bool IsTemporaryName(std::string_view name);

/// Moves a file the game could not use out of the way, byte for byte, under
/// "<path>.unreadable-<UTC date and time>[-n]". Returns the new path, or empty text (and the
/// reason in `error`) when it could not be moved.
std::string SetAside(const std::string& path, std::string& error);

}  // namespace engine::storage

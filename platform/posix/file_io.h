#pragma once
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace bm::platform {

enum class FileReadStatus {
    Read,
    Missing,   // nothing at the path, or a folder on the way is a plain file
    TooLarge,  // a regular file larger than the limit; its contents are not read
    Failed,    // there is something at the path, but not a regular file that can be read
};

struct FileReadResult {
    FileReadStatus status = FileReadStatus::Failed;
    std::string contents;
};

// Reads a whole regular file of at most maxSize bytes.
FileReadResult ReadWholeFile(const std::string& path, std::size_t maxSize);

// The same for a file already open; the descriptor stays the caller's.
FileReadResult ReadWholeOpenFile(int fd, std::size_t maxSize);

// The folder part of a path ("/a/b" for "/a/b/c"); empty when the path has no '/'.
std::string ParentFolder(const std::string& path);

// Creates the folder and each missing folder above it with `mode`; true when it exists afterwards.
bool CreateFolders(const std::string& folder, mode_t mode);

// Where a chain of symbolic links at `path` ends: the path itself when it is no link (or is
// missing), else the last link's target, which need not exist. Empty for a chain that loops or
// cannot be read.
std::string ResolveLinks(const std::string& path);

// Replaces the file's contents as one step: a temporary file beside it is written, flushed to the
// disk and renamed over it, so a reader sees the old or the new contents and never a mix. On
// failure the previous file is untouched and no temporary file is left, unless the process dies
// while writing. `path` must not be a symbolic link (see ResolveLinks): the link would be replaced.
bool WriteFileAtomically(const std::string& path, std::string_view contents, mode_t mode);

// Removes the temporary files WriteFileAtomically leaves beside `path` when its process dies
// while writing. Only safe while no other process can be writing `path`: under a lock that every
// writer holds.
void RemoveLeftTemporaryFiles(const std::string& path);

}  // namespace bm::platform

// Whole-file reads and crash-safe writes. Every stored file of the game goes through
// write_file_atomic, so a crash or a full disk mid-save leaves the previous version
// rather than half a file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace eng {

// Writes bytes to a temporary file in the target's folder, flushes it to disk and
// renames it over path. On any failure the old file (if any) is left as it was, the
// temporary is removed, an error is logged and false is returned. The folder must
// exist. An existing target keeps its permission bits.
//
// The temporary is "<path>.tmp-<pid>-<n>". A writer killed mid-save leaves its temporary
// behind, so each write first removes those of the same target whose process is gone.
// When the folder cannot be flushed after the rename, the new file is in place (true) but
// a crash soon after may bring back the old one: that is logged as an error.
bool write_file_atomic(const std::string& path, std::string_view bytes);

// For tests: what flushes the folder after the rename (fsync, or nullptr for fsync again).
// It returns 0 or -1 with errno set, as fsync does.
using FolderSync = int (*)(int fd);
void set_folder_sync(FolderSync sync);

// The whole file as bytes; nullopt when it is missing, not a regular file or unreadable.
std::optional<std::string> read_file(const std::string& path);

bool file_exists(const std::string& path);

// A stored file that failed to load is moved to "<path>.corrupt" (replacing an older
// one) so that a fresh record can take its place without destroying the evidence.
// False when there was nothing to move or the rename failed.
bool keep_aside_corrupt(const std::string& path);

}  // namespace eng

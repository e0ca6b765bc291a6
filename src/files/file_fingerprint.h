// What a file on disk is, to tell later whether someone else has changed it:
// a save replaces the file (a new inode), and a change in place alters its
// size or its modification time.
#pragma once

#include <cstdint>
#include <filesystem>

namespace boq {

struct FileFingerprint {
  bool exists = false;
  uint64_t device = 0;
  uint64_t inode = 0;
  uint64_t size = 0;
  int64_t modified_ns = 0;
  bool operator==(const FileFingerprint&) const = default;
};

// The file at path as it is now (the target, for a symbolic link); a path
// where no file is gives the fingerprint of a missing file.
FileFingerprint FingerprintOf(const std::filesystem::path& path);

// True when a save to path would replace someone else's work: a file is there
// now, and it is not the one that seen describes. A file that has gone away
// loses nothing by being written again.
bool ChangedSince(const std::filesystem::path& path, const FileFingerprint& seen);

}  // namespace boq

/*
 * Records a file's identity and change markers from stat, which follows symbolic links, so that a
 * later fingerprint can be compared with it.
 */
#include "files/file_fingerprint.h"

#include <sys/stat.h>

namespace boq {

FileFingerprint FingerprintOf(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  FileFingerprint print;
  print.exists = true;
  print.device = static_cast<uint64_t>(st.st_dev);
  print.inode = static_cast<uint64_t>(st.st_ino);
  print.size = static_cast<uint64_t>(st.st_size);
  // Seconds and nanoseconds join into one count, so two times that differ only within a second
  // still compare unequal.
  print.modified_ns = static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
  return print;
}

bool ChangedSince(const std::filesystem::path& path, const FileFingerprint& seen) {
  const FileFingerprint now = FingerprintOf(path);
  return now.exists && now != seen;
}

}  // namespace boq

// File helpers shared by the vocabulary files, the import and the export:
// a reader that knows how many bytes are left before it allocates, and a
// writer that never leaves a half-written target behind.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace boq {

// The name of a file as the messages show it, in Windows-1252.
std::string DisplayName(const std::filesystem::path& path);
// The same in double quotes.
std::string QuotedName(const std::filesystem::path& path);
// An Italian description of a system error number ("permesso negato").
std::string ItalianReason(int error_number);

// Reads a regular file front to back. Every read states how many bytes it
// needs; a read that the rest of the file cannot satisfy fails without reading.
class FileReader {
 public:
  FileReader() = default;
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;
  ~FileReader();

  // False with error_number set when the file cannot be opened or is not a
  // regular file.
  bool Open(const std::filesystem::path& path, int& error_number);
  uint64_t Size() const { return size_; }
  uint64_t Position() const { return position_; }
  uint64_t Remaining() const { return size_ - position_; }

  // Appends count bytes to out. False (and nothing appended) when fewer than
  // count bytes are left or the read fails.
  bool Read(uint64_t count, std::string& out);
  // Fills count bytes at destination, on the same terms as Read.
  bool ReadRaw(void* destination, uint64_t count);
  // Reads the next count bytes, or all that are left when fewer are, in one
  // read to destination, and returns how many arrived: fewer still when the
  // file shrank while it was read.
  uint64_t ReadUpTo(uint64_t count, char* destination);
  // A 16-bit field, low byte first.
  bool ReadInt16(int16_t& value);
  // Reads up to count bytes to destination, past the size the file reported
  // at opening (the files of /proc report 0, and a file may grow), and sets
  // got to how many arrived: 0 at the end of the file. False when the read
  // fails.
  bool ReadOn(size_t count, char* destination, size_t& got);
  // Reads up to count bytes from offset on, as ReadOn does, without moving
  // the position of the other reads.
  bool ReadAt(uint64_t offset, size_t count, char* destination, size_t& got);

 private:
  // Refills the buffer; false at the end of the file or on a failure.
  bool Fill();

  std::FILE* file_ = nullptr;
  uint64_t size_ = 0;
  uint64_t position_ = 0;
  // Small fields are served from this buffer, large reads go around it.
  std::string buffer_;
  size_t buffer_start_ = 0;
};

// The file that path names once every symbolic link at its end is followed;
// it need not exist. False with error_number set when a link cannot be read
// or the links go round.
bool ResolveLinks(const std::filesystem::path& path, std::filesystem::path& resolved,
                  int& error_number);

// Writes a file through a temporary file in the target's folder. Small writes
// are gathered, large ones go straight to the file. Commit
// flushes it to disk, closes it and renames it over the target; a writer
// destroyed without a successful Commit removes the temporary file, so the
// old target stays exactly as it was. A target that is a symbolic link is
// written where the link points, and the link stays. Open first removes what
// killed saves left in that folder: files named as only a save names its
// temporaries, that no running save holds. A target its user cannot
// write (its owner's write permission is off, or this user may not write it)
// is refused with EACCES; a replaced file keeps its owner, group and mode.
class SafeFileWriter {
 public:
  SafeFileWriter() = default;
  SafeFileWriter(const SafeFileWriter&) = delete;
  SafeFileWriter& operator=(const SafeFileWriter&) = delete;
  ~SafeFileWriter();

  // Set before Commit: the file that Commit replaces is kept as the target's
  // name + ".bak", replacing the one kept before (one generation).
  void KeepBackup(bool keep) { keep_backup_ = keep; }

  // Each returns false with error_number set on failure; after a failure the
  // writer only cleans up.
  bool Open(const std::filesystem::path& target, int& error_number);
  bool Write(std::string_view bytes, int& error_number);
  bool Commit(int& error_number);
  // The Italian reason of a failure, saying when it was the keeping of the
  // replaced file that failed.
  std::string Reason(int error_number) const;

  // Writes the whole of bytes as target, safely as above; false with
  // error_number set on failure.
  static bool WriteWhole(const std::filesystem::path& target, std::string_view bytes,
                         int& error_number) {
    SafeFileWriter writer;
    return writer.Open(target, error_number) && writer.Write(bytes, error_number) &&
           writer.Commit(error_number);
  }

 private:
  bool CreateTemporary(const std::filesystem::path& folder, int& error_number);
  bool KeepReplacedFile(int& error_number);
  std::filesystem::path BackupPath() const;
  bool Flush(int& error_number);
  void Discard();

  std::filesystem::path target_;
  std::filesystem::path temporary_;
  // The random part of the temporary's name.
  std::string random_;
  int fd_ = -1;
  // Holds the lock that tells a clean-up this save still runs.
  int lock_fd_ = -1;
  std::string buffer_;
  bool keep_backup_ = false;
  bool backup_failed_ = false;
};

}  // namespace boq

#include "files/file_io.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <system_error>

#include "text/cp1252.h"

namespace boq {

namespace {

constexpr size_t kWriteBuffer = size_t{1} << 20;
// Writes of this size or more are not copied into the buffer.
constexpr size_t kDirectWrite = size_t{1} << 16;

// The temporary files of a save are named ".NAME~boq-XXXXXXXX.tmp" (the new
// content) and ".NAME~boq-XXXXXXXX.bak" (the replaced file on its way to
// NAME.bak), NAME the target's name and X eight letters or digits drawn at
// random: a name only a save makes. While a save runs it holds an exclusive
// lock on its ".tmp" file; one whose ".tmp" nobody holds was killed.
constexpr std::string_view kTemporaryTag = "~boq-";
constexpr size_t kRandomLength = 8;
constexpr std::string_view kNewSuffix = ".tmp";
constexpr std::string_view kReplacedSuffix = ".bak";

std::string RandomName() {
  static constexpr std::string_view kChars =
      "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  std::random_device device;
  std::string name(kRandomLength, '0');
  for (char& c : name) c = kChars[device() % kChars.size()];
  return name;
}

std::string TemporaryName(const std::string& target_name, const std::string& random,
                          std::string_view suffix) {
  std::string name = ".";
  name.append(target_name).append(kTemporaryTag).append(random).append(suffix);
  return name;
}

// Whether name is one a save gives its temporary files; sets suffix.
bool IsTemporaryName(std::string_view name, std::string_view& suffix) {
  const size_t fixed = 1 + kTemporaryTag.size() + kRandomLength + kNewSuffix.size();
  if (name.size() <= fixed || name[0] != '.') return false;
  suffix = name.substr(name.size() - kNewSuffix.size());
  if (suffix != kNewSuffix && suffix != kReplacedSuffix) return false;
  const std::string_view random =
      name.substr(name.size() - kNewSuffix.size() - kRandomLength, kRandomLength);
  for (char c : random) {
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) {
      return false;
    }
  }
  return name.substr(name.size() - fixed + 1, kTemporaryTag.size()) == kTemporaryTag;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the ".tmp" file at path is held by a save that still runs. Takes
// its lock when it is not, and then leaves it locked on fd for the caller.
bool IsHeld(const std::filesystem::path& path, int& fd) {
  fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno != ENOENT;
  // Only a lock taken proves the save gone; anything else leaves the file be.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    fd = -1;
    return true;
  }
  return false;
}

// Removes what killed saves left in folder: regular files with the names of
// temporaries, whose save holds no lock. Nothing else is touched.
void RemoveLeftovers(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  if (ec) return;
  for (const auto& entry : it) {
    const std::string name = entry.path().filename().string();
    std::string_view suffix;
    if (!IsTemporaryName(name, suffix)) continue;
    const std::filesystem::path path = entry.path();
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    // A replaced file on its way to NAME.bak goes with its save's ".tmp".
    std::filesystem::path new_content = path;
    if (suffix == kReplacedSuffix) {
      new_content.replace_filename(name.substr(0, name.size() - suffix.size()) +
                                   std::string(kNewSuffix));
    }
    int fd = -1;
    if (IsHeld(new_content, fd)) continue;
    struct stat now {};
    if (::lstat(path.c_str(), &now) == 0 && SameFile(st, now)) ::unlink(path.c_str());
    if (fd >= 0) ::close(fd);
  }
}

bool WriteAll(int fd, const char* data, size_t size, int& error_number) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      error_number = errno;
      return false;
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

// A copy of from at to, made new, with from's mode, flushed to disk.
bool CopyFile(const std::filesystem::path& from, const std::filesystem::path& to,
              const struct stat& from_stat, int& error_number) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    error_number = errno;
    return false;
  }
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (out < 0) {
    error_number = errno;
    ::close(in);
    return false;
  }
  (void)::fchown(out, from_stat.st_uid, from_stat.st_gid);
  (void)::fchmod(out, from_stat.st_mode & 07777);
  std::string buffer(kDirectWrite, '\0');
  bool ok = true;
  for (;;) {
    const ssize_t got = ::read(in, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error_number = errno;
      ok = false;
      break;
    }
    if (got == 0) break;
    if (!WriteAll(out, buffer.data(), static_cast<size_t>(got), error_number)) {
      ok = false;
      break;
    }
  }
  if (ok && ::fsync(out) != 0) {
    error_number = errno;
    ok = false;
  }
  ::close(in);
  if (::close(out) != 0 && ok) {
    error_number = errno;
    ok = false;
  }
  return ok;
}

}  // namespace

bool ResolveLinks(const std::filesystem::path& path, std::filesystem::path& resolved,
                  int& error_number) {
  resolved = path;
  // As many links as the system itself follows in one path.
  for (int links = 0; links < 40; ++links) {
    struct stat st {};
    if (::lstat(resolved.c_str(), &st) != 0) {
      if (errno == ENOENT) return true;
      error_number = errno;
      return false;
    }
    if (!S_ISLNK(st.st_mode)) return true;
    std::error_code ec;
    const std::filesystem::path next = std::filesystem::read_symlink(resolved, ec);
    if (ec) {
      error_number = ec.value();
      return false;
    }
    resolved = next.is_absolute() ? next : resolved.parent_path() / next;
  }
  error_number = ELOOP;
  return false;
}

std::string DisplayName(const std::filesystem::path& path) {
  return FromOutsideText(path.string());
}

std::string QuotedName(const std::filesystem::path& path) {
  std::string quoted = DisplayName(path);
  quoted.insert(quoted.begin(), '"');
  quoted += '"';
  return quoted;
}

std::string ItalianReason(int error_number) {
  switch (error_number) {
    case ENOENT:
      return "il file o la cartella non esiste";
    case EACCES:
    case EPERM:
      return "permesso negato";
    case EISDIR:
      return "\xE8 una cartella";
    case ENOTDIR:
      return "una parte del percorso non \xE8 una cartella";
    case EINVAL:
      return "non \xE8 un file normale";
    case ENOSPC:
      return "spazio su disco esaurito";
    case EDQUOT:
      return "quota del disco superata";
    case EROFS:
      return "il disco \xE8 di sola lettura";
    case ENAMETOOLONG:
      return "nome troppo lungo";
    case EIO:
      return "errore di lettura o scrittura sul disco";
    case EMFILE:
    case ENFILE:
      return "troppi file aperti";
    case EFBIG:
      return "file troppo grande";
    case EBUSY:
    case ETXTBSY:
      return "file in uso";
    case ELOOP:
      return "troppi collegamenti simbolici";
    default:
      return FromOutsideText(std::strerror(error_number));
  }
}

FileReader::~FileReader() {
  if (file_) std::fclose(file_);
}

bool FileReader::Open(const std::filesystem::path& path, int& error_number) {
  // Non-blocking, so that a pipe or a device cannot hang the open; only a
  // regular file is read at all.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error_number = errno;
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error_number = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    ::close(fd);
    return false;
  }
  file_ = ::fdopen(fd, "rb");
  if (!file_) {
    error_number = errno;
    ::close(fd);
    return false;
  }
  size_ = static_cast<uint64_t>(st.st_size);
  position_ = 0;
  return true;
}

bool FileReader::Read(uint64_t count, std::string& out) {
  if (count > Remaining()) return false;
  const size_t old_size = out.size();
  out.resize(old_size + count);
  if (!ReadRaw(out.data() + old_size, count)) {
    out.resize(old_size);
    return false;
  }
  return true;
}

bool FileReader::Fill() {
  buffer_.resize(1 << 16);
  const size_t got = std::fread(buffer_.data(), 1, buffer_.size(), file_);
  buffer_.resize(got);
  buffer_start_ = 0;
  return got > 0;
}

bool FileReader::ReadRaw(void* destination, uint64_t count) {
  if (count > Remaining()) return false;
  auto* out = static_cast<char*>(destination);
  uint64_t left = count;
  while (left > 0) {
    if (buffer_start_ == buffer_.size()) {
      // A large read goes straight to its destination.
      if (left >= (1 << 16)) {
        if (std::fread(out, 1, left, file_) == left) left = 0;
        break;
      }
      if (!Fill()) break;
    }
    const auto take = static_cast<size_t>(std::min<uint64_t>(left, buffer_.size() - buffer_start_));
    std::memcpy(out, buffer_.data() + buffer_start_, take);
    buffer_start_ += take;
    out += take;
    left -= take;
  }
  if (left > 0) {
    // The file shrank while it was read, or the disk failed.
    position_ = size_;
    return false;
  }
  position_ += count;
  return true;
}

uint64_t FileReader::ReadUpTo(uint64_t count, char* destination) {
  count = std::min(count, Remaining());
  uint64_t got = std::min<uint64_t>(count, buffer_.size() - buffer_start_);
  std::memcpy(destination, buffer_.data() + buffer_start_, got);
  buffer_start_ += got;
  if (got < count) got += std::fread(destination + got, 1, count - got, file_);
  // A short read means the file shrank, or the disk failed: nothing is left.
  position_ = got < count ? size_ : position_ + got;
  return got;
}

bool FileReader::ReadOn(size_t count, char* destination, size_t& got) {
  got = std::min(count, buffer_.size() - buffer_start_);
  std::memcpy(destination, buffer_.data() + buffer_start_, got);
  buffer_start_ += got;
  if (got < count) {
    got += std::fread(destination + got, 1, count - got, file_);
    if (got < count && std::ferror(file_)) return false;
  }
  position_ += got;
  size_ = std::max(size_, position_);
  return true;
}

bool FileReader::ReadAt(uint64_t offset, size_t count, char* destination, size_t& got) {
  got = 0;
  while (got < count) {
    const ssize_t n =
        ::pread(::fileno(file_), destination + got, count - got, static_cast<off_t>(offset + got));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return true;
}

bool FileReader::ReadInt16(int16_t& value) {
  char bytes[2];
  if (!ReadRaw(bytes, 2)) return false;
  value = static_cast<int16_t>(static_cast<uint16_t>(static_cast<unsigned char>(bytes[0]) |
                                                     static_cast<unsigned char>(bytes[1]) << 8));
  return true;
}

SafeFileWriter::~SafeFileWriter() { Discard(); }

bool SafeFileWriter::Open(const std::filesystem::path& target, int& error_number) {
  // Saving through a link replaces the file it points to, which need not
  // exist yet, and keeps the link.
  if (!ResolveLinks(target, target_, error_number)) return false;
  if (!target_.has_filename()) {
    error_number = EISDIR;
    return false;
  }
  // A file its user cannot write is not replaced: the owner's write bit
  // decides, for root as for anyone, and the system whether this user may.
  struct stat old {};
  const bool replacing = ::stat(target_.c_str(), &old) == 0;
  if (replacing) {
    if (S_ISDIR(old.st_mode)) {
      error_number = EISDIR;
      return false;
    }
    if ((old.st_mode & S_IWUSR) == 0 ||
        ::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) {
      error_number = EACCES;
      return false;
    }
  }
  const std::filesystem::path folder =
      target_.has_parent_path() ? target_.parent_path() : std::filesystem::path(".");
  RemoveLeftovers(folder);
  if (!CreateTemporary(folder, error_number)) return false;
  // A replaced file keeps its owner, group and permissions, as far as this
  // user may give them (only root gives a file away); the mode comes last,
  // as a change of owner clears some of its bits.
  if (replacing && S_ISREG(old.st_mode)) {
    if (::fchown(fd_, old.st_uid, old.st_gid) != 0)
      (void)::fchown(fd_, static_cast<uid_t>(-1), old.st_gid);
    (void)::fchmod(fd_, old.st_mode & 07777);
  }
  buffer_.clear();
  return true;
}

bool SafeFileWriter::CreateTemporary(const std::filesystem::path& folder, int& error_number) {
  const std::string target_name = target_.filename().string();
  for (int attempt = 0; attempt < 100; ++attempt) {
    random_ = RandomName();
    temporary_ = folder / TemporaryName(target_name, random_, kNewSuffix);
    fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ < 0) {
      if (errno == EEXIST) continue;
      error_number = errno;
      temporary_.clear();
      return false;
    }
    // The lock marks the file as this save's, on a file description of its
    // own, so that it lasts until the file has become the target. A clean-up
    // may have taken the file away before the lock: then another name.
    lock_fd_ = ::open(temporary_.c_str(), O_RDONLY | O_CLOEXEC);
    if (lock_fd_ < 0) {
      error_number = errno;
      Discard();
      return false;
    }
    if (::flock(lock_fd_, LOCK_EX) != 0) {
      // A file system without locks: the file is written all the same, and
      // no clean-up can take it for a leftover either.
      if (errno == ENOLCK || errno == EOPNOTSUPP || errno == EINVAL) return true;
      error_number = errno;
      Discard();
      return false;
    }
    struct stat mine {};
    struct stat named {};
    if (::fstat(lock_fd_, &mine) == 0 && ::stat(temporary_.c_str(), &named) == 0 &&
        SameFile(mine, named)) {
      return true;
    }
    // Gone already: the name is no longer this save's to remove.
    temporary_.clear();
    Discard();
  }
  error_number = EEXIST;
  return false;
}

bool SafeFileWriter::Write(std::string_view bytes, int& error_number) {
  if (fd_ < 0) {
    error_number = EBADF;
    return false;
  }
  if (bytes.size() < kDirectWrite && buffer_.size() + bytes.size() <= kWriteBuffer) {
    buffer_.append(bytes);
    return true;
  }
  if (!Flush(error_number)) return false;
  if (bytes.size() >= kDirectWrite) return WriteAll(fd_, bytes.data(), bytes.size(), error_number);
  buffer_.append(bytes);
  return true;
}

bool SafeFileWriter::Flush(int& error_number) {
  if (buffer_.empty()) return true;
  if (!WriteAll(fd_, buffer_.data(), buffer_.size(), error_number)) return false;
  buffer_.clear();
  return true;
}

bool SafeFileWriter::Commit(int& error_number) {
  if (fd_ < 0) {
    error_number = EBADF;
    return false;
  }
  if (!Flush(error_number)) return false;
  if (::fsync(fd_) != 0) {
    error_number = errno;
    return false;
  }
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) {
    error_number = errno;
    return false;
  }
  if (keep_backup_ && !KeepReplacedFile(error_number)) return false;
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
    error_number = errno;
    return false;
  }
  temporary_.clear();
  // The file is the target now: its lock has done its work.
  ::close(lock_fd_);
  lock_fd_ = -1;
  // Make the new directory entry durable as well; a failure here loses nothing.
  const std::filesystem::path folder =
      target_.has_parent_path() ? target_.parent_path() : std::filesystem::path(".");
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    (void)::fsync(dir);
    ::close(dir);
  }
  return true;
}

std::filesystem::path SafeFileWriter::BackupPath() const {
  std::filesystem::path backup = target_;
  backup += ".bak";
  return backup;
}

std::string SafeFileWriter::Reason(int error_number) const {
  if (!backup_failed_) return ItalianReason(error_number);
  return "impossibile tenere il file precedente come " + QuotedName(BackupPath()) + " (" +
         ItalianReason(error_number) + ")";
}

// The file about to be replaced becomes NAME.bak in one rename, from a second
// name given to it beside the temporary file (a hard link, or a copy where the
// file system has none), so that NAME.bak is always a whole file.
bool SafeFileWriter::KeepReplacedFile(int& error_number) {
  struct stat old {};
  if (::stat(target_.c_str(), &old) != 0 || !S_ISREG(old.st_mode)) return true;
  const std::filesystem::path second =
      temporary_.parent_path() /
      TemporaryName(target_.filename().string(), random_, kReplacedSuffix);
  auto fail = [&](int error) {
    error_number = error;
    backup_failed_ = true;
    ::unlink(second.c_str());
    return false;
  };
  if (::link(target_.c_str(), second.c_str()) != 0 &&
      !CopyFile(target_, second, old, error_number)) {
    return fail(error_number);
  }
  if (::rename(second.c_str(), BackupPath().c_str()) != 0) return fail(errno);
  return true;
}

void SafeFileWriter::Discard() {
  // Removed while still locked, so that no clean-up takes it for another's.
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    temporary_.clear();
  }
  for (int* fd : {&fd_, &lock_fd_}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
  buffer_.clear();
}

}  // namespace boq

#include "files/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "text/cp1252.h"

namespace boq {

namespace {

constexpr size_t kWriteBuffer = size_t{1} << 20;
// Writes of this size or more are not copied into the buffer.
constexpr size_t kDirectWrite = size_t{1} << 16;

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
    const ssize_t n = ::pread(::fileno(file_), destination + got, count - got,
                              static_cast<off_t>(offset + got));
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
  std::string base = ".";
  base.append(target_.filename().string()).append(".tmp").append(std::to_string(::getpid()));
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary_ = folder / (base + "-" + std::to_string(attempt));
    fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) break;
    if (errno != EEXIST) break;
  }
  if (fd_ < 0) {
    error_number = errno;
    temporary_.clear();
    return false;
  }
  // A replaced file keeps its owner, group and permissions, as far as this
  // user may give them (only root gives a file away); the mode comes last,
  // as a change of owner clears some of its bits.
  if (replacing && S_ISREG(old.st_mode)) {
    if (::fchown(fd_, old.st_uid, old.st_gid) != 0) (void)::fchown(fd_, static_cast<uid_t>(-1), old.st_gid);
    (void)::fchmod(fd_, old.st_mode & 07777);
  }
  buffer_.clear();
  return true;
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
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
    error_number = errno;
    return false;
  }
  temporary_.clear();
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

void SafeFileWriter::Discard() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    temporary_.clear();
  }
  buffer_.clear();
}

}  // namespace boq

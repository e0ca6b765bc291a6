#include "files/brain_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "files/file_io.h"

namespace boq {

namespace {

// A chain of symbolic links longer than this is left as it is.
constexpr int kMaxLinkHops = 40;
// A lock file removed by its holder between our open and our lock is made
// again; this many times at most.
constexpr int kMaxAttempts = 20;

const char* const kNothingChanged = "\nIl file su disco non \xE8 stato modificato.";

// The process that holds the lock, as it wrote itself into the lock file; 0
// when the file does not say.
long HolderOf(int fd) {
  char text[32] = {};
  const ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
  if (got <= 0) return 0;
  long pid = 0;
  for (ssize_t k = 0; k < got && text[k] >= '0' && text[k] <= '9'; ++k) {
    pid = pid * 10 + (text[k] - '0');
    if (pid > 1'000'000'000) return 0;
  }
  return pid;
}

Status InUse(const std::filesystem::path& brain_path, long holder) {
  std::string who = "un altro programma";
  if (holder > 0) who += " (processo " + std::to_string(holder) + ")";
  return Status::Error("Il vocabolario " + QuotedName(brain_path) + " \xE8 in uso: " + who +
                       " lo sta modificando. Riprova quando avr\xE0 finito." + kNothingChanged);
}

Status CannotLock(const std::filesystem::path& brain_path, const std::filesystem::path& lock_path,
                  int error_number) {
  return Status::Error("Impossibile riservare il vocabolario " + QuotedName(brain_path) +
                       " per modificarlo (file di blocco " + QuotedName(lock_path) +
                       "): " + ItalianReason(error_number) + "." + kNothingChanged);
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

std::filesystem::path BrainLockPath(const std::filesystem::path& brain_path) {
  std::filesystem::path target = brain_path;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    std::error_code error;
    if (!std::filesystem::is_symlink(target, error)) break;
    const std::filesystem::path next = std::filesystem::read_symlink(target, error);
    if (error) break;
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  return target.parent_path() / ("." + target.filename().string() + ".lock");
}

Status BrainLock::Acquire(const std::filesystem::path& brain_path) {
  Release();
  const std::filesystem::path lock_path = BrainLockPath(brain_path);
  for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
    const int fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) return CannotLock(brain_path, lock_path, errno);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int error_number = errno;
      const long holder = HolderOf(fd);
      ::close(fd);
      if (error_number == EWOULDBLOCK) return InUse(brain_path, holder);
      return CannotLock(brain_path, lock_path, error_number);
    }
    // The holder before us removes the file as it lets go; a lock on a file
    // that is no longer there keeps nobody out, so it is taken again.
    struct stat locked {};
    struct stat named {};
    if (::fstat(fd, &locked) != 0 || ::stat(lock_path.c_str(), &named) != 0 ||
        !SameFile(locked, named)) {
      ::close(fd);
      continue;
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, pid.data(), pid.size(), 0);
    fd_ = fd;
    lock_path_ = lock_path;
    return Status::Ok();
  }
  return CannotLock(brain_path, lock_path, EWOULDBLOCK);
}

void BrainLock::Release() {
  if (fd_ < 0) return;
  // Removed while still locked, so that whoever opened it meanwhile sees
  // that it is gone and makes a new one.
  ::unlink(lock_path_.c_str());
  ::close(fd_);
  fd_ = -1;
  lock_path_.clear();
}

}  // namespace boq

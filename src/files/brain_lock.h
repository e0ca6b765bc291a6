// One writer at a time for a brain file. A program that will replace a brain
// holds this lock from before it loads the file until it has saved it, and a
// second writer is refused at once instead of waiting, so that neither
// overwrites the other's work. The lock is advisory (flock) on a lock file
// beside the brain, ".NAME.lock", so that a brain that does not exist yet can
// be locked too; the system drops the lock when its holder ends, however it
// ends, and the next holder reuses the file.
#pragma once

#include <filesystem>

#include "brain/status.h"

namespace boq {

class BrainLock {
 public:
  BrainLock() = default;
  BrainLock(const BrainLock&) = delete;
  BrainLock& operator=(const BrainLock&) = delete;
  ~BrainLock() { Release(); }

  // Takes the lock for the brain at brain_path, or fails at once: another
  // program holds it, or the lock file cannot be made. The message names the
  // brain and says that the file on disk was not changed.
  Status Acquire(const std::filesystem::path& brain_path);
  // Removes the lock file and lets the lock go; the destructor does it too.
  void Release();
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
  std::filesystem::path lock_path_;
};

// The lock file of a brain: beside the file that a save replaces, which is
// the target when brain_path is a symbolic link.
std::filesystem::path BrainLockPath(const std::filesystem::path& brain_path);

}  // namespace boq

// Windows other processes see: on the device every window is the system's,
// so a second start of a program finds the first one's window. Here a
// process shows its main window to the others that share its writable
// folder through a claim on a lock file there ("<folder>/.<class>.lock"): a
// record lock the kernel drops when the process ends, however it ends.
// Another process finds the claim, learns the holder's process id from the
// lock, and asks it to come to the front with a signal.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "wince/crt.h"
#include "wince/src/internal.h"

namespace wince {

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

constexpr int kRaiseSignal = SIGUSR1;
std::atomic<bool> g_raiseAsked{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

void onRaiseSignal(int) { g_raiseAsked.store(true); }

// The lock file of a window class in the writable folder; its name keeps
// the class's letters and digits only.
std::string claimPath(const State& s, const std::u16string& className) {
  std::string name = ".";
  for (char16_t c : className)
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
      name.push_back(static_cast<char>(c));
  return s.writeDir + "/" + name + ".lock";
}

struct flock wholeFile(short type) {
  struct flock l {};
  l.l_type = type;
  l.l_whence = SEEK_SET;
  l.l_start = 0;
  l.l_len = 0;
  return l;
}

// The holder of a lock on fd, as the kernel tells it (0: a process of
// another process namespace); -1 when no one holds it.
int lockHolder(int fd) {
  struct flock l = wholeFile(F_WRLCK);
  if (::fcntl(fd, F_GETLK, &l) != 0 || l.l_type == F_UNLCK) return -1;
  return l.l_pid;
}

// What stands at a lock file's path that keeps it from being opened for
// reading and writing.
std::string kindOf(mode_t mode) {
  if (S_ISLNK(mode)) return "it is a symbolic link";
  if (S_ISDIR(mode)) return "it is a folder";
  if (S_ISFIFO(mode)) return "it is a named pipe";
  return "it is not a regular file";
}

std::string whyNotOpened(const std::string& path, int error) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return kindOf(st.st_mode);
    if (error == EACCES && st.st_uid != ::geteuid())
      return "it belongs to another user (uid " + std::to_string(st.st_uid) + ")";
  }
  return std::strerror(error);
}

// A folder this process cannot write (as its effective user and rights):
// no file of it changes. A lock file that is missing and could not be made
// says so; one that is there, the folder's own permission.
bool folderReadOnly(const std::string& dir, const std::string& path, int openError) {
  struct stat st {};
  if (openError == EROFS || (openError == EACCES && ::lstat(path.c_str(), &st) != 0 && errno == ENOENT)) return true;
  return ::faccessat(AT_FDCWD, dir.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOSYS;
}

void refuse(State& s, const std::string& path, const std::string& why) {
  std::fprintf(stderr, "%s: the lock that keeps a second game off this folder cannot be taken: %s\n", path.c_str(),
               why.c_str());
  s.failureCode = 1;
}

}  // namespace

ClaimResult claimInstance(const std::u16string& className) {
  State& s = state();
  Lock lock(s.mutex);
  if (!s.instanceClaims || s.claimFd >= 0 || s.claimSkipped) return ClaimResult::Claimed;
  // The handler is in place before the claim can be seen.
  struct sigaction action {};
  action.sa_handler = onRaiseSignal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(kRaiseSignal, &action, nullptr);
  // Nothing is ever written to the file: a link in its place changes no
  // other file. Opening never waits (a pipe in its place).
  const std::string path = claimPath(s, className);
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
  if (fd < 0) {
    const int error = errno;
    if (folderReadOnly(s.writeDir, path, error)) {
      // Two games here can save nothing, so neither loses anything.
      std::fprintf(stderr, "%s: the folder cannot be written: nothing will be saved\n", s.writeDir.c_str());
      s.claimSkipped = true;
      return ClaimResult::Claimed;
    }
    refuse(s, path, whyNotOpened(path, error));
    return ClaimResult::Refused;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    refuse(s, path, kindOf(st.st_mode));
    return ClaimResult::Refused;
  }
  struct flock l = wholeFile(F_WRLCK);
  if (::fcntl(fd, F_SETLK, &l) != 0) {
    const int error = errno;
    if (error == EACCES || error == EAGAIN) {
      // Another start took it since this one looked: that game is asked to
      // the front as if it had been found.
      const int holder = lockHolder(fd);
      ::close(fd);
      s.otherFound = true;
      if (holder > 0) {
        s.raisedOther = holder;
        ::kill(holder, kRaiseSignal);
      }
      return ClaimResult::Held;
    }
    ::close(fd);
    refuse(s, path, std::string("it cannot be locked: ") + std::strerror(error));
    return ClaimResult::Refused;
  }
  s.claimFd = fd;
  return ClaimResult::Claimed;
}

void releaseInstance() {
  State& s = state();
  Lock lock(s.mutex);
  if (s.claimFd >= 0) ::close(s.claimFd);
  s.claimFd = -1;
}

HWND otherInstance(const std::u16string& className, const std::u16string& title) {
  State& s = state();
  Lock lock(s.mutex);
  // A process that holds a claim shows its own windows; opening and closing
  // a file it holds a record lock on would drop the lock.
  if (!s.instanceClaims || s.claimFd >= 0) return nullptr;
  // Opening never waits; what is not a regular file is left to the claim,
  // which refuses it.
  const int fd = ::open(claimPath(s, className).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return nullptr;
  struct stat st {};
  const int holder = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? lockHolder(fd) : -1;
  ::close(fd);
  if (holder < 0) return nullptr;
  auto w = std::make_unique<HWND__>();
  w->magic = kRemoteWindowMagic;
  w->className = className;
  w->title = title;
  w->process = holder;
  s.remoteWindows.push_back(std::move(w));
  return s.remoteWindows.back().get();
}

const HWND__* remoteWindow(HWND window) {
  const HWND h = untagged(window);
  State& s = state();
  Lock lock(s.mutex);
  for (const auto& w : s.remoteWindows)
    if (w.get() == h) return w.get();
  return nullptr;
}

bool raiseOtherInstance(HWND window) {
  State& s = state();
  int process = -1;
  {
    Lock lock(s.mutex);
    if (const HWND__* w = remoteWindow(window)) process = w->process;
    if (process < 0) return false;
    s.otherFound = true;
    s.raisedOther = process;
  }
  logCall("raise process " + std::to_string(process));
  // A holder that has just ended takes no signal; nothing else is sent one.
  if (process > 0) ::kill(process, kRaiseSignal);
  return true;
}

bool takeRaiseRequest() { return g_raiseAsked.exchange(false); }

}  // namespace wince

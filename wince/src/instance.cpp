// Windows other processes see: on the device every window is the system's,
// so a second start of a program finds the first one's window. Here a
// process shows its main window to the others that share its writable
// folder through a claim on a lock file there ("<folder>/.<class>.lock"): a
// record lock the kernel drops when the process ends, however it ends.
// Another process finds the claim, learns the holder's process id from the
// lock, and asks it to come to the front with a signal.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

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

}  // namespace

bool claimInstance(const std::u16string& className) {
  State& s = state();
  Lock lock(s.mutex);
  if (!s.instanceClaims || s.claimFd >= 0) return true;
  // The handler is in place before the claim can be seen.
  struct sigaction action {};
  action.sa_handler = onRaiseSignal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(kRaiseSignal, &action, nullptr);
  // Nothing is ever written to the file: a link in its place changes no
  // other file.
  const int fd = ::open(claimPath(s, className).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return true;  // a folder that takes no file: nothing to share
  struct flock l = wholeFile(F_WRLCK);
  if (::fcntl(fd, F_SETLK, &l) != 0) {
    const bool held = errno == EACCES || errno == EAGAIN;
    ::close(fd);
    return !held;
  }
  s.claimFd = fd;
  return true;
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
  const int fd = ::open(claimPath(s, className).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return nullptr;
  struct flock l = wholeFile(F_WRLCK);
  const bool held = ::fcntl(fd, F_GETLK, &l) == 0 && l.l_type != F_UNLCK;
  ::close(fd);
  if (!held) return nullptr;
  auto w = std::make_unique<HWND__>();
  w->magic = kRemoteWindowMagic;
  w->className = className;
  w->title = title;
  w->process = l.l_pid;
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
    s.raisedOther = process;
  }
  logCall("raise process " + std::to_string(process));
  // A holder that has just ended takes no signal; nothing else is sent one.
  if (process > 0) ::kill(process, kRaiseSignal);
  return true;
}

bool takeRaiseRequest() { return g_raiseAsked.exchange(false); }

}  // namespace wince

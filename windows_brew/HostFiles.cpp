/*
 * Sends each file operation on a path to the platform layer: paths starting with '/' go to its
 * native calls, and backslashed shell paths go to its mapping calls. The test is made per call, so
 * callers may mix both kinds. Staging, commit and replace together let a writer build a file
 * beside its target, flush it, then swap it in.
 */
#include "windows_brew/HostFiles.h"

#include <cstring>
#include <string>

#include "wince/crt.h"

namespace {

// Shell paths are device paths (backslashes) mapped by the layer; a path
// that is already one of this system's ("/...") is used as it stands.
bool isNativePath(const char* path) { return path && path[0] == '/'; }

// Any layer kind that is neither regular nor none, such as a folder or pipe, is reported as Other.
HostFileKind kindOf(int layerKind) {
  return layerKind == kCeFileRegular ? HostFileKind::Regular
         : layerKind == kCeFileNone  ? HostFileKind::None
                                     : HostFileKind::Other;
}

}  // namespace

FILE* hostFileOpen(const char* path, const char* mode) {
  return isNativePath(path) ? ceFopenNative(path, mode) : ceFopen(path, mode);
}

FILE* hostFileOpenWritten(const char* path, const char* mode) {
  return isNativePath(path) ? ceFopenNative(path, mode) : ceFopenWritten(path, mode);
}

FILE* hostFileCreateStaging(const char* path, char* staging, std::size_t capacity) {
  if (!staging || capacity == 0) return nullptr;
  staging[0] = '\0';
  std::string name;
  FILE* f = isNativePath(path) ? ceCreateStagingNative(path, &name) : ceCreateStaging(path, &name);
  // The staging name is copied only if it fits with its terminator, so a 10-character name needs
  // capacity 11 or more.
  if (f && name.size() < capacity) {
    std::memcpy(staging, name.c_str(), name.size() + 1);
    return f;
  }
  // A name too long for `staging` still made a file, so it is closed and deleted rather than left
  // behind; `staging` stays empty.
  if (f) {
    std::fclose(f);
    hostFileRemove(name.c_str());
  }
  return nullptr;
}

void hostFileRemoveStaleStaging(const char* path) {
  if (isNativePath(path)) {
    ceRemoveStaleStagingNative(path);
  } else {
    ceRemoveStaleStaging(path);
  }
}

bool hostFileReplace(const char* from, const char* to) {
  // The native rename is used only when both paths are native; a mixed pair goes to the layer's
  // shell rename.
  if (isNativePath(from) && isNativePath(to)) return ceRenameNative(from, to) == 0;
  return ceRename(from, to) == 0;
}

bool hostFileCommit(FILE* file) { return ceCommit(file) == 0; }

HostFileKind hostFileKind(const char* path) {
  return kindOf(isNativePath(path) ? ceFileKindNative(path) : ceFileKind(path));
}

HostFileKind hostFileKindWritten(const char* path) {
  return kindOf(isNativePath(path) ? ceFileKindNative(path) : ceFileKindWritten(path));
}

std::string hostFileShown(const char* path, const char* name) {
  // With no path, a native path, or data that shares the write folder, the bare name is shown, or
  // "" if there is none.
  if (!path || isNativePath(path) || ceDataIsWriteFolder()) return name ? name : "";
  return ceMapPath(path);
}

void hostFileRemove(const char* path) {
  if (isNativePath(path)) {
    std::remove(path);
  } else {
    ceRemove(path);
  }
}

bool joinPath(char* out, std::size_t capacity, const char* folder, const char* name) {
  if (!out || capacity == 0) return false;
  out[0] = '\0';
  std::size_t a = folder ? std::strlen(folder) : 0;
  std::size_t b = name ? std::strlen(name) : 0;
  // The +1 is the terminator: "ab" and "c" need 4 bytes, so capacity 3 fails and leaves `out`
  // empty.
  if (a + b + 1 > capacity) return false;
  if (a) std::memcpy(out, folder, a);
  if (b) std::memcpy(out + a, name, b);
  out[a + b] = '\0';
  return true;
}

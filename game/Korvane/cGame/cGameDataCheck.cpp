// Missing or damaged data: the start-up check of every data file, and the
// reports of files and entries that fail later. The first report stands; the
// host shows it and ends the program.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "game/GameResourceManager/GameResourceManager.h"
#include "game/Korvane/PhysicalObject/TableLayout.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameDataIds.h"
#include "game/Korvane/cGame/cGameEngine.h"
#include "game/Korvane/cGame/cGameInterfaces.h"
#include "game/Korvane/cGame/cGameResources.h"
#include "game/Korvane/cGame/cGameSound.h"
#include "platform/brew/GameHost.h"
#include "zul/memory/Debug.h"

namespace {

// The archives in the order the game opens them, with the number of entries
// it reads from each.
struct ArchiveUse {
  const char* name;
  int32_t entries;
};
constexpr ArchiveUse kArchives[] = {
    {k_archiveText, k_textEntryOffsets + 1},
    {k_archiveInterface, k_interfaceEntryLoading + 1},
    {k_archiveMenu, k_menuEntries},
    {k_archiveInterfaces, k_interfaceCount},
    {k_archiveCharacters, k_characterEntries},
    {k_archivePub, k_pubEntries},
    {k_archiveMap, k_mapEntries},
    {k_archiveLocations, k_locationEntries},
    {k_archiveInGame, k_igEntryGuideDotAlpha + 1},
    {k_archiveTable, TableLayout::kGroups},
    {k_archiveMisc, k_miscEntryProfiles + 1},
};
// Resource ids the ball view loads: the ball textures, the models and a
// cloth texture per table.
constexpr uint32_t kResourcesNeeded = k_resClothTexture0 + k_tableCount;

// What keeps a data file from being read at all (with the system's reason
// when it does not open); empty when nothing does.
std::string fileProblem(GameHost& host, const char* name) {
  switch (host.dataFileKind(name)) {
    case GameHost::FileKind::None:
      return "is missing";
    case GameHost::FileKind::Other:
      return "is not a file";
    default:
      break;
  }
  const int64_t length = host.dataFileLength(name);
  if (length < 0) return std::string("cannot be read: ") + std::strerror(static_cast<int>(-length));
  return length == 0 ? "is empty" : "";
}

// What is wrong with a file that would not open.
std::string unopened(GameHost& host, const char* name) {
  const std::string problem = fileProblem(host, name);
  return problem.empty() ? "cannot be read" : problem;
}

// What keeps a data file from use, as the count of further files says it.
enum Cause { kMissing, kUnreadable, kDamaged, kUnusable, kCauses };

Cause causeOf(const char* what) {
  auto starts = [what](const char* prefix) { return std::strncmp(what, prefix, std::strlen(prefix)) == 0; };
  if (starts("is missing")) return kMissing;
  if (starts("cannot be")) return kUnreadable;
  if (starts("is damaged") || starts("is cut short") || starts("is empty")) return kDamaged;
  return kUnusable;  // not a file, too large
}

// "(and 3 more data files cannot be read)", or with several causes
// "(and 13 more data files: 12 are missing, 1 is damaged)".
std::string moreFiles(const int32_t (&count)[kCauses]) {
  static const char* const kOne[kCauses] = {"is missing", "cannot be read", "is damaged", "cannot be used"};
  static const char* const kMany[kCauses] = {"are missing", "cannot be read", "are damaged", "cannot be used"};
  int32_t total = 0, causes = 0;
  for (int32_t n : count) {
    total += n;
    causes += n > 0;
  }
  std::string out = "(and " + std::to_string(total) + " more data file" + (total == 1 ? "" : "s");
  for (int32_t c = 0, said = 0; c < kCauses; ++c) {
    if (count[c] == 0) continue;
    const char* verb = count[c] == 1 ? kOne[c] : kMany[c];
    if (causes == 1)
      out += std::string(" ") + verb;
    else
      out += (said++ ? ", " : ": ") + std::to_string(count[c]) + " " + verb;
  }
  return out + ")";
}

std::string narrowName(const char16_t* name) {
  std::string out;
  for (; name && *name; ++name) out.push_back(static_cast<char>(*name & 0xFF));
  return out;
}

}  // namespace

void reportDataError(cGame& game, const char* file, const char* format, ...) {
  if (game.files.fatalError[0]) return;
  char what[sizeof game.files.fatalError];
  va_list args;
  va_start(args, format);
  std::vsnprintf(what, sizeof what, format, args);
  va_end(args);
  const std::string said = (file ? game.host().dataFileShown(file) : "a data file") + " " + what;
  std::snprintf(game.files.fatalError, sizeof game.files.fatalError, "%s", said.c_str());
  debugTrace("data: %s\n", game.files.fatalError);
}

void reportBadEntry(cGame& game, int32_t entry) {
  const char* name = game.files.bar.name ? game.files.bar.name : "an archive";
  if (getBarEntrySize(game, entry) < 0)
    reportDataError(game, name, "is damaged: entry %d is missing", entry);
  else
    reportDataError(game, name, "is damaged: entry %d does not decode", entry);
}

int32_t loadBar(cGame& game, const char* name) {
  const int32_t loaded = game.files.archives.loadBar(name);
  if (!loaded && name)
    reportDataError(
        game, name, "%s",
        game.files.archives.notOpened() ? unopened(game.host(), name).c_str() : game.files.archives.problem());
  return loaded;
}

bool checkDataFiles(cGame& game) {
  std::string firstFile, first;
  int32_t problems = 0;
  int32_t more[kCauses] = {};
  auto note = [&](const std::string& file, const char* what) {
    if (problems++ == 0) {
      firstFile = file;
      first = what;
    } else {
      more[causeOf(what)] += 1;
    }
  };

  for (const ArchiveUse& a : kArchives) {
    if (const std::string problem = fileProblem(game.host(), a.name); !problem.empty()) {
      note(a.name, problem.c_str());
    } else if (!game.files.archives.loadBar(a.name)) {
      note(a.name,
           game.files.archives.notOpened() ? unopened(game.host(), a.name).c_str() : game.files.archives.problem());
    } else if (game.files.bar.count - 1 < a.entries) {
      char what[96];
      std::snprintf(what, sizeof what, "is damaged: it has %d entries, %d are needed", game.files.bar.count - 1,
                    a.entries);
      note(a.name, what);
    } else {
      // Sound: kept unpacked for the load that follows, which then only
      // reads the file again to see that it is unchanged.
      game.files.archives.setBarAside();
    }
    game.files.archives.unloadBar();
  }

  const char* packFiles[] = {GameResourceManager::kIndexFile, GameResourceManager::kPackFile};
  bool packThere = true;
  for (const char* name : packFiles) {
    const std::string problem = fileProblem(game.host(), name);
    if (problem.empty()) continue;
    note(name, problem.c_str());
    packThere = false;
  }
  const char* packFile = nullptr;
  char what[128];
  if (packThere && !game.engine.resources.check(kResourcesNeeded, &packFile, what, sizeof what)) {
    note(packFile, what);
  } else if (const int32_t error = packThere ? game.engine.resources.indexReadError() : 0) {
    // The index read with the game failed where this look's read did not.
    std::snprintf(what, sizeof what, "cannot be read: %s", std::strerror(error));
    note(GameResourceManager::kIndexFile, what);
  }

  for (int32_t id = 0; id < k_soundCount; ++id) {
    const char16_t* name = getSoundFileName(id);
    const std::string problem = game.host().checkSoundFile(name);
    if (!problem.empty()) note(narrowName(name), problem.c_str());
  }

  if (problems == 0) return true;
  if (problems == 1)
    reportDataError(game, firstFile.c_str(), "%s", first.c_str());
  else
    reportDataError(game, firstFile.c_str(), "%s\n%s", first.c_str(), moreFiles(more).c_str());
  return false;
}

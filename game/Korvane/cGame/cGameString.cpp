// The text table of "text.bar", the 2000-byte work string and the rings of
// scratch buffers.
#include <cstring>

#include "game/Korvane/cGame/TextTableParser.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameData.h"
#include "game/Korvane/cGame/cGameDataIds.h"
#include "game/Korvane/cGame/cGameResources.h"
#include "game/Korvane/cGame/cGameText.h"

namespace {
// The archive whose entries hold the string bytes and the end-offset table.
constexpr const char* kTextArchive = k_archiveText;
}  // namespace

// Besides freeing both arrays, the pointers and counts are zeroed, so a second call deletes null
// pointers and every lookup falls back to its empty case.
void freeStrings(cGame& game) {
  delete[] game.text.strings.strings;
  game.text.strings.strings = nullptr;
  game.text.strings.stringsSize = 0;
  delete[] game.text.strings.ends;
  game.text.strings.ends = nullptr;
  game.text.strings.count = 0;
}

// The old table is freed before parsing, so a failed parse leaves no strings (count 0) while the
// new language is still recorded.
void loadStrings(cGame& game, int32_t language) {
  loadBar(game, kTextArchive);
  freeStrings(game);
  game.text.strings.language = language;
  const int32_t size = getBarEntrySize(game, k_textEntryStrings);
  const int32_t tableSize = getBarEntrySize(game, k_textEntryOffsets);
  // A negative entry size hands the parser a null pointer for that entry.
  const uint8_t* strings = size >= 0 ? game.files.bar.data + getBarEntryOffset(game, k_textEntryStrings) : nullptr;
  const uint8_t* table = tableSize >= 0 ? game.files.bar.data + getBarEntryOffset(game, k_textEntryOffsets) : nullptr;
  ParsedTextTable parsed;
  if (!parseTextTable(strings, size, table, tableSize, parsed)) {
    // A bad entry is reported only when archive data exists and the parse did not run out of
    // memory.
    if (game.files.bar.data && !parsed.outOfMemory)
      reportBadEntry(game, size < 0 || size > 0xFFFF ? k_textEntryStrings : k_textEntryOffsets);
    return;
  }
  // The parsed arrays now belong to the game and are released by freeStrings.
  game.text.strings.ends = parsed.ends;
  game.text.strings.strings = parsed.strings;
  game.text.strings.stringsSize = parsed.size;
  game.text.strings.count = parsed.count;
}

// ends[i] is the offset just past string i's terminator, so string id starts where id-1 ended and
// string 0 at 0. With ends {4, 9}, id 1 starts at 4 and its length is 9 - 4 - 1 = 4.
int32_t getStringOffset(const cGame& game, int32_t id) {
  if (id <= 0 || id >= game.text.strings.count) return 0;
  return game.text.strings.ends[id - 1];
}

int32_t getStringLength(const cGame& game, int32_t id) {
  if (id < 0 || id >= game.text.strings.count) return 0;
  return game.text.strings.ends[id] - getStringOffset(game, id) - 1;
}

// The string's bytes (ended by its terminator); an unknown id gives "".
const char* getStringData(const cGame& game, int32_t id) {
  if (id < 0 || id >= game.text.strings.count) return "";
  return reinterpret_cast<const char*>(game.text.strings.strings) + getStringOffset(game, id);
}

// The copy is clipped to kTempSize-1 bytes in a freshly zeroed ring buffer, so it is always
// terminated.
char* getStringCopy(cGame& game, int32_t id) {
  char* buffer = getTempBuffer(game);
  int32_t n = getStringLength(game, id);
  if (n > TextTableData::kTempSize - 1) n = TextTableData::kTempSize - 1;
  if (n > 0) std::memcpy(buffer, getStringData(game, id), static_cast<size_t>(n));
  return buffer;
}

// ---- work string

void textBufferSet(cGame& game, const char* text) {
  // Clearing the whole buffer leaves zeros after the text, and the appends rely on that for
  // termination.
  game.text.strings.workLength = 0;
  std::memset(game.text.strings.work, 0, sizeof game.text.strings.work);
  textBufferAppend(game, text);
}

void textBufferSetString(cGame& game, int32_t id) {
  game.text.strings.workLength = 0;
  std::memset(game.text.strings.work, 0, sizeof game.text.strings.work);
  textBufferAppendString(game, id);
}

void textBufferAppendString(cGame& game, int32_t id) {
  textBufferAppendChars(game, getStringData(game, id), 0, getStringLength(game, id));
}

void textBufferAppend(cGame& game, const char* text) {
  if (text) textBufferAppendChars(game, text, 0, static_cast<int32_t>(std::strlen(text)));
}

void textBufferAppendChars(cGame& game, const char* chars, int32_t first, int32_t n) {
  // At least one 0 byte always follows the text; what does not fit is dropped whole.
  if (!chars || first < 0 || n <= 0 || game.text.strings.workLength > TextTableData::kWorkSize - 1 - n) return;
  std::memcpy(game.text.strings.work + game.text.strings.workLength, chars + first, static_cast<size_t>(n));
  game.text.strings.workLength += n;
}

// Like getStringCopy, the copy is clipped to kTempSize-1 bytes and ends with a zero.
char* textBufferCopy(cGame& game) {
  char* buffer = getTempBuffer(game);
  int32_t n = game.text.strings.workLength;
  if (n > TextTableData::kTempSize - 1) n = TextTableData::kTempSize - 1;
  std::memcpy(buffer, game.text.strings.work, static_cast<size_t>(n));
  return buffer;
}

// ---- rings

char* getTempBuffer(cGame& game) {
  // Each call moves to the next buffer, wrapping at kTempCount, and clears it; a returned pointer
  // keeps its text only until kTempCount further calls reuse its buffer.
  if (++game.text.strings.tempIndex >= TextTableData::kTempCount) game.text.strings.tempIndex = 0;
  char* b = game.text.strings.temp[game.text.strings.tempIndex];
  std::memset(b, 0, TextTableData::kTempSize);
  return b;
}

// This is a separate ring of kMessageCount buffers, so messages survive any number of temp-buffer
// calls.
char* getMessageBuffer(cGame& game) {
  if (++game.text.strings.messageIndex >= TextTableData::kMessageCount) game.text.strings.messageIndex = 0;
  char* b = game.text.strings.messages[game.text.strings.messageIndex];
  std::memset(b, 0, TextTableData::kTempSize);
  return b;
}

// Each slot is cleared whole before it is handed out, and it is reused after kSlotCount more
// calls.
int32_t* getTempVectorSlot(cGame& game) {
  if (++game.text.strings.slotIndex >= TextTableData::kSlotCount) game.text.strings.slotIndex = 0;
  int32_t* s = game.text.strings.slots[game.text.strings.slotIndex];
  std::memset(s, 0, sizeof game.text.strings.slots[0]);
  return s;
}

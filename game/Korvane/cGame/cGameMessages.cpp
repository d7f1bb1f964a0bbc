// The message queue shown in the message boxes of the in-game interface, the
// centred dialog box, and the work-string helpers that fill message texts.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/Korvane/PhysicalObject/PhysicalObject.h"
#include "game/Korvane/PhysicalObject/PhysicsWorld.h"
#include "game/Korvane/cGame/InterfaceFormat.h"
#include "game/Korvane/cGame/KeyState.h"
#include "game/Korvane/cGame/MessageQueue.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameAchievements.h"
#include "game/Korvane/cGame/cGameData.h"
#include "game/Korvane/cGame/cGameDataIds.h"
#include "game/Korvane/cGame/cGameFrontEnd.h"
#include "game/Korvane/cGame/cGameInterfaces.h"
#include "game/Korvane/cGame/cGameLoading.h"
#include "game/Korvane/cGame/cGameMessages.h"
#include "game/Korvane/cGame/cGamePool.h"
#include "game/Korvane/cGame/cGameScreens.h"
#include "game/Korvane/cGame/cGameStateMachine.h"
#include "game/Korvane/cGame/cGameText.h"
#include "game/Korvane/cGamePlay/MatchSetup.h"
#include "zul/2d/ASprite.h"

namespace F = interfaceformat;

namespace {

// Life given to a queued message when its caller passes a negative life; it is counted down by
// game.frame.frameTime only for kinds 0 and 2.
constexpr int32_t kDefaultLife = 3000;
// Dialog life at opening: it counts down to 0 and stays there, and only then does a dismiss key
// close the box.
constexpr int32_t kDialogLife = 2000;
// Sprite slot in game.loading.sprites whose frames draw the dialog's left, middle and right parts.
constexpr int32_t kDialogBank = k_slotBoxes;
constexpr int32_t kDialogLeft = k_boxFrameDialogFirst, kDialogMiddle = kDialogLeft + 1, kDialogRight = kDialogLeft + 2;
// Each update moves all three part frames on by this step, to the next left, middle and right
// triple of the bank.
constexpr int32_t kDialogStep = 3;
constexpr int32_t kDialogFramesEnd = k_boxFrameDialogLast + 1;
// The dialog is centred on x 120, and y 160 is the first vertical centre tried.
constexpr int32_t kDialogCentreX = 120, kDialogCentreY = 160;
constexpr int32_t kTopRow = 8;  // a message box moved to the top of the table
// Caps the text width the middle parts are sized for, so the dialog never grows past this many
// pixels of middle parts.
constexpr int32_t kMaxPartsWidth = 240;
constexpr int32_t kTitleAnchor = 0x120;
constexpr int32_t kTextAnchor = 32;
constexpr int32_t kTextPalette = 1;
constexpr uint32_t kWideDismiss = 0x20000;

// Frame elements and text box of each message-box layout (3 paints as 2).
struct MessageLayout {
  // Room for the largest layout; only the first frameCount entries are read.
  int32_t frames[5];
  int32_t frameCount;
  int32_t textBox;
};
// The order is the order of trial: layoutMessage keeps the first layout whose text box holds the
// text in one page, and its index is stored in MessageQueue::layout.
constexpr MessageLayout kLayouts[3] = {
    {{k_elMessageParts0, k_elMessageParts0 + 1, k_elMessageParts0 + 2}, 3, k_elMessageText0},
    {{k_elMessageParts1, k_elMessageParts1 + 1, k_elMessageParts1 + 2, k_elMessageParts1 + 3}, 4, k_elMessageText1},
    {{k_elMessageParts2, k_elMessageParts2 + 1, k_elMessageParts2 + 2, k_elMessageParts2 + 3, k_elMessageParts2 + 4},
     5,
     k_elMessageText2},
};
// Also returned by layoutMessage when no layout fits; paintMessages clamps it, so such a text
// paints with the last layout.
constexpr int32_t kLayoutCount = 3;

// Copies at most size - 1 bytes and zero-fills the rest, so the result is always terminated; a
// null source leaves all size bytes zero. With size 8 and a 10-character source, 7 bytes are
// copied and 1 zero byte follows. size must be at least 1.
void copyText(char* to, const char* from, int32_t size) {
  const size_t n = from ? strnlen(from, static_cast<size_t>(size - 1)) : 0;
  if (n) std::memcpy(to, from, n);
  std::memset(to + n, 0, static_cast<size_t>(size) - n);
}

// Gives size when no terminator lies within the first size bytes.
int32_t textLength(const char* s, int32_t size) { return static_cast<int32_t>(strnlen(s, static_cast<size_t>(size))); }

// A ball on the table drawn (in part) inside the box.
bool boxHidesBall(const cGame& game, int32_t x, int32_t y, int32_t w, int32_t h) {
  // A ball counts as covering a square of 5 pixels each way around its screen position.
  constexpr int32_t kBallRadius = 5;
  // Outside a running match (inGame not 1), no ball is ever reported as hidden.
  if (game.states.inGame != 1) return false;
  for (const PhysicalObject* b = game.world.ballList; b; b = b->next) {
    if (b->hidden || b->pocketed || b->identity >= PhysicsWorld::kBallSlots) continue;
    int32_t bx = 0, by = 0;
    PhysicalObject::toScreen(game.world, b->position, bx, by);
    // The ball's square must overlap the box [x, x + w) by [y, y + h). With x 100 and w 40, a ball
    // at bx 96 hides: 101 >= 100 and 91 < 140.
    if (bx + kBallRadius >= x && bx - kBallRadius < x + w && by + kBallRadius >= y && by - kBallRadius < y + h)
      return true;
  }
  return false;
}

// The dialog stands in the middle of the screen, unless it would hide a
// ball on the table (the cue ball a lesson speaks of, say): then on the
// first of the rows above and below the middle that hides none.
int32_t dialogTop(const cGame& game, int32_t x, int32_t w, int32_t h) {
  // Tried in order: the middle, then 50 above, 50 below, 100 above, 100 below. With h 40, the tops
  // tried are 140, 90, 190, 40 and 240.
  static constexpr int32_t kCentres[] = {kDialogCentreY, 110, 210, 60, 260};
  for (const int32_t centre : kCentres)
    if (!boxHidesBall(game, x, centre - h / 2, w, h)) return centre - h / 2;
  // If every candidate hides a ball, the box goes back to the middle.
  return kDialogCentreY - h / 2;
}

// The box of a message layout's frame parts, as painted with no shift.
bool layoutBox(cGame& game, const MessageLayout& layout, int32_t box[4]) {
  // The first part that has a box seeds the union, so box is never read before it is written.
  bool any = false;
  for (int32_t k = 0; k < layout.frameCount; ++k) {
    const int32_t e = layout.frames[k];
    int32_t part[4];
    // Each part is measured at its element's own x; a part with no box is left out of the union.
    if (!getSpriteElementBox(game, k_interfaceHud, e, getInterfaceElementX(game, k_interfaceHud, e), part)) continue;
    if (!any) std::copy(part, part + 4, box);
    box[0] = std::min(box[0], part[0]);
    box[1] = std::min(box[1], part[1]);
    box[2] = std::max(box[2], part[2]);
    box[3] = std::max(box[3], part[3]);
    any = true;
  }
  return any;
}

// A message box stands where its layout puts it, between the fire buttons
// and the fine turns, unless it would hide a ball on the table.
int32_t messageShift(cGame& game, const MessageLayout& layout) {
  int32_t box[4];
  // When no frame part has a box, the message is not shifted.
  return layoutBox(game, layout, box) ? shiftOffBalls(game, box) : 0;
}

}  // namespace

// The candidate tops are, in order: where the box already is, just above the fire hint element,
// and kTopRow. The result is the first top that hides no ball, minus the box's own top. For a box
// spanning y 200 to 230, kTopRow gives 8 - 200 = -192, which moves it up.
int32_t shiftOffBalls(cGame& game, const int32_t box[4]) {
  const int32_t w = box[2] - box[0], h = box[3] - box[1];
  const int32_t tops[] = {box[1], getInterfaceElementY(game, k_interfaceHud, k_elFireHint) - 1 - h, kTopRow};
  for (const int32_t top : tops)
    if (!boxHidesBall(game, box[0], top, w, h)) return top - box[1];
  return 0;
}

// ---- queue

void addMessageEx(cGame& game, int32_t kind, const char* str, int32_t life, int32_t extra) {
  MessageQueue& q = game.messages;
  // When the queue is full, the message is dropped and nothing is reported.
  if (q.count >= MessageQueue::kMax) return;
  // The count is raised before layoutMessage is called, because it rejects an index not below the
  // count.
  const int32_t i = q.count++;
  q.kind[i] = kind;
  copyText(q.text[i], str, MessageQueue::kTextSize);
  q.life[i] = life < 0 ? kDefaultLife : life;
  q.extra[i] = extra;
  // The layout is chosen once, at queueing; paintMessages reuses it every frame.
  q.layout[i] = layoutMessage(game, i);
}

void addTextMessageEx(cGame& game, int32_t kind, int32_t textId, int32_t life, int32_t extra) {
  // The text is built in game.text.strings.work, so whatever that buffer held before is
  // overwritten.
  substitutePlayerNames(game, textId);
  addMessageEx(game, kind, game.text.strings.work, life, extra);
}

void removeMessage(cGame& game, int32_t i) {
  MessageQueue& q = game.messages;
  if (i < 0 || i >= q.count) return;
  // Later entries move down one slot, so the queue keeps its order. Only the freed last slot's
  // text is cleared.
  for (int32_t k = i; k + 1 < q.count; ++k) {
    q.kind[k] = q.kind[k + 1];
    std::memcpy(q.text[k], q.text[k + 1], MessageQueue::kTextSize);
    q.life[k] = q.life[k + 1];
    q.layout[k] = q.layout[k + 1];
    q.extra[k] = q.extra[k + 1];
  }
  --q.count;
  std::memset(q.text[q.count], 0, MessageQueue::kTextSize);
}

bool isMessageQueued(cGame& game) { return game.messages.count > 0; }

void updateMessages(cGame& game) {
  // During the init step of a screen that holds messages on entry, messages neither age nor get
  // dismissed.
  if (game.states.subState == k_subStateInit && currentScreen(game).has(kScreenHoldsMessagesOnEntry)) return;
  MessageQueue& q = game.messages;
  // The dialog is only updated once the queue is empty, so it waits behind queued messages.
  if (q.count <= 0) {
    updateDialogBox(game);
    return;
  }
  // Only the head message is handled. Kind 0 goes by time, kind 1 by key, and kind 2 by either;
  // any other kind is never removed here.
  const int32_t kind = q.kind[0];
  bool gone = false;
  if (kind == 1 || kind == 2)
    gone = game.keys.isPressed(k_keyDismiss) ||
           game.keys.isPressed(game.frontEnd.wideMessages ? kWideDismiss : k_keyRightSoft);
  if (!gone && (kind == 0 || kind == 2)) {
    // Only the head message ages; the ones behind it keep their full life until they reach the
    // front.
    q.life[0] -= game.frame.frameTime;
    gone = q.life[0] <= 0;
  }
  if (gone) {
    removeMessage(game, 0);
    // Reset to -1 whenever a message leaves the queue.
    game.frontEnd.noticeDisplay = -1;
  }
}

int32_t layoutMessage(cGame& game, int32_t i) {
  const MessageQueue& q = game.messages;
  // An out-of-range index or a missing font gives kLayoutCount, meaning no layout.
  if (i < 0 || i >= q.count || !game.text.fonts[0]) return kLayoutCount;
  const int32_t len = textLength(q.text[i], MessageQueue::kTextSize);
  for (int32_t k = 0; k < kLayoutCount; ++k) {
    const int16_t* box = getInterfaceElement(game, k_interfaceHud, kLayouts[k].textBox);
    // A layout whose text element is missing or not of text type is passed over.
    if (!box || box[F::kWordType] != F::kText) continue;
    // The message's extra value, unless it is -1, is applied as text parameter 0 before each
    // measurement, as paintMessages does before drawing.
    if (q.extra[i] != -1) setTextParam(game, 0, q.extra[i]);
    const int32_t pages = layoutText(game, game.text.fonts, q.text[i], 0, len, 0, box[F::kWordParams + F::kTextWidth],
                                     box[F::kWordParams + F::kTextHeight]);
    // Reset after each measurement, as paintMessages does after drawing.
    game.text.layout.cacheKey = 0;
    // One page or none (an empty text) is enough to take this layout.
    if (pages <= 1) return k;
  }
  return kLayoutCount;
}

void paintMessages(cGame& game, Graphics* g) {
  const MessageQueue& q = game.messages;
  // With no message queued, the dialog is painted in its place.
  if (q.count <= 0) {
    paintDialogBox(game, g);
    return;
  }
  if (!g) return;
  // An index of kLayoutCount, or any other out-of-range value, is clamped to a valid layout.
  const MessageLayout& layout = kLayouts[std::clamp(q.layout[0], 0, kLayoutCount - 1)];
  // The frame parts and the text move together by this shift, so the box keeps clear of balls.
  const int32_t dy = messageShift(game, layout);
  // The frame parts are elements of the in-game interface, whatever is current.
  int16_t** const elements = game.interfaces.currentElements;
  const int32_t count = game.interfaces.currentElementCount, current = game.interfaces.currentInterface;
  selectInterface(game, k_interfaceHud);
  for (int32_t k = 0; k < layout.frameCount; ++k) paintSpriteElementTo(game, layout.frames[k], 0, dy, false, g);
  // The saved fields are written back directly, so the interface that was current before is
  // current again after the HUD parts are painted.
  game.interfaces.currentElements = elements;
  game.interfaces.currentElementCount = count;
  game.interfaces.currentInterface = current;

  const int16_t* box = getInterfaceElement(game, k_interfaceHud, layout.textBox);
  ASprite* font = game.text.fonts[0];
  if (!box || box[F::kWordType] != F::kText || !font) return;
  // Setting the text parameter may change the font's palette, so it is restored after drawing.
  const int32_t savedPalette = font->getCurrentPalette();
  if (q.extra[0] != -1) setTextParam(game, 0, q.extra[0]);
  game.text.layout.font = 0;
  drawWrappedTextPage(game, g, game.text.fonts, kTextPalette, q.text[0], 0,
                      textLength(q.text[0], MessageQueue::kTextSize), box[F::kWordX], box[F::kWordY] + dy,
                      box[F::kWordParams + F::kTextWidth], box[F::kWordParams + F::kTextHeight], 0, kTextAnchor);
  game.text.layout.cacheKey = 0;
  font->setCurrentPalette(savedPalette);
}

// ---- dialog box

void showDialogBox(cGame& game, int32_t kind, const char* title, const char* body) {
  DialogBox& d = game.dialog;
  d.kind = kind;
  copyText(d.title, title, DialogBox::kTextSize);
  // A body is kept only for kind 2; any other kind gets an all-zero body.
  copyText(d.body, kind == 2 ? body : nullptr, DialogBox::kTextSize);
  // Each opening restarts the part animation from the first triple.
  d.leftFrame = kDialogLeft;
  d.rightFrame = kDialogRight;
  d.middleFrame = kDialogMiddle;
  ASprite* font = game.text.fonts[0];
  const int32_t titleWidth = getCStringWidth(game, font, d.title);
  // Each height is read right after its string's width is measured.
  const int32_t titleHeight = getMeasuredTextHeight(game, font);
  int32_t bodyWidth = 0, bodyHeight = 0;
  if (kind == 2) {
    bodyWidth = getCStringWidth(game, font, d.body);
    bodyHeight = getMeasuredTextHeight(game, font);
  }
  ASprite* bank = game.loading.sprites[kDialogBank];
  auto frameWidth = [bank](int32_t f) {
    // A missing bank, a frame index outside the bank, or a negative width all count as 0.
    return bank && f < bank->frameCount ? std::max(bank->getFrameWidth(f), 0) : 0;
  };
  d.leftWidth = frameWidth(kDialogLeft);
  d.middleWidth = frameWidth(kDialogMiddle);
  const int32_t rightWidth = frameWidth(kDialogRight);
  // Enough middle parts to span the widest text, never wider than the screen.
  const int32_t textWidth = std::clamp(std::max(titleWidth, bodyWidth), 0, kMaxPartsWidth);
  // Rounds up. With a text 100 wide and middle parts 16 wide, (100 + 15) / 16 = 7 parts, which is
  // 112 pixels. A zero middle width gives no middle parts.
  d.middleParts = d.middleWidth > 0 ? (textWidth + d.middleWidth - 1) / d.middleWidth : 0;
  d.width = d.leftWidth + d.middleParts * d.middleWidth + rightWidth;
  const int32_t partsHeight = bank && kDialogMiddle < bank->frameCount ? bank->getFrameHeight(kDialogMiddle) : 0;
  // The box is at least as tall as one middle part.
  d.height = std::max(titleHeight + bodyHeight, partsHeight);
  // Centred on x 120: a width of 140 gives x 50.
  d.x = kDialogCentreX - d.width / 2;
  d.y = dialogTop(game, d.x, d.width, d.height);
  // The title is drawn at the horizontal centre with kTitleAnchor. The body starts just inside the
  // left part, below the title.
  d.titleX = kDialogCentreX;
  d.titleY = d.y;
  d.bodyX = d.x + d.leftWidth;
  d.bodyY = d.y + titleHeight;
  d.life = kDialogLife;
  // chooseNextTurnState closes the box when a player other than this one takes the table.
  d.player = game.match.currentPlayer;
}

// A life of -1 means closed; 0 means open and waiting for a key.
bool isDialogBoxOpen(cGame& game) { return game.dialog.life >= 0; }

// Returns 1 while the box stays open after this update, and 0 when it was already closed or has
// just been dismissed. With a life of 2000 and a frameTime of 50, 40 updates pass before a key can
// close it.
int32_t updateDialogBox(cGame& game) {
  DialogBox& d = game.dialog;
  if (d.life < 0) return 0;
  // The life stops at 0: the box stays until dismissed.
  d.life = std::max(d.life - game.frame.frameTime, 0);
  const bool dismiss = game.frontEnd.wideMessages ? game.keys.isPressed(k_keyDismiss | k_keyRightSoft)
                                                  : game.keys.isPressed(k_keySelect);
  // A key pressed while time is left is ignored, not queued.
  if (d.life < 1 && dismiss) {
    d.life = -1;
    return 0;
  }
  d.leftFrame += kDialogStep;
  d.middleFrame += kDialogStep;
  d.rightFrame += kDialogStep;
  // All three frames go back together, so the parts always show the same triple.
  if (d.leftFrame >= kDialogFramesEnd || d.middleFrame >= kDialogFramesEnd || d.rightFrame >= kDialogFramesEnd) {
    d.leftFrame = kDialogLeft;
    d.rightFrame = kDialogRight;
    d.middleFrame = kDialogMiddle;
  }
  return 1;
}

void paintDialogBox(cGame& game, Graphics* g) {
  const DialogBox& d = game.dialog;
  if (d.life < 0 || !g) return;
  // Notices are kept clear of the dialog's area before it is painted.
  keepNoticesClearOf(game, d.x, d.y, d.width, d.height);
  // Without the sprite bank, only the texts are painted.
  if (ASprite* bank = game.loading.sprites[kDialogBank]) {
    auto paint = [&](int32_t frame, int32_t x) {
      if (frame >= 0 && frame < bank->frameCount) bank->paintFrame(g, frame, x, d.y, 0);
    };
    paint(d.leftFrame, d.x);
    // Middle parts are tiled left to right from the inner edge of the left part; the right part
    // follows the last middle part.
    for (int32_t k = 0; k < d.middleParts; ++k) paint(d.middleFrame, d.x + d.leftWidth + k * d.middleWidth);
    paint(d.rightFrame, d.x + d.leftWidth + d.middleParts * d.middleWidth);
  }
  drawCString(game, g, game.text.fonts, d.title, 0, d.titleX, d.titleY, kTitleAnchor);
  if (d.kind == 2) drawCString(game, g, game.text.fonts, d.body, 0, d.bodyX, d.bodyY, k_textLeftTop);
}

// ---- work string

namespace {
// Replaces the tag at position at (of tagLength bytes) with n bytes.
void replaceAt(TextTableData& t, int32_t at, int32_t tagLength, const char* with, int32_t n) {
  // tail is the number of bytes after the tag. n is clamped so that at + n + tail stays at most
  // kWorkSize - 1, keeping a terminator. With workLength 20, at 5 and a 2-byte tag, tail is 13,
  // and a 4-byte insert gives length 22.
  const int32_t tail = t.workLength - at - tagLength;
  n = std::clamp(n, 0, TextTableData::kWorkSize - 1 - at - tail);
  // memmove, because the tail's old and new places overlap.
  std::memmove(t.work + at + n, t.work + at + tagLength, static_cast<size_t>(tail));
  if (n) std::memcpy(t.work + at, with, static_cast<size_t>(n));
  t.workLength = at + n + tail;
  // Bytes past the new end are zeroed, so no old text is left after it.
  std::memset(t.work + t.workLength, 0, static_cast<size_t>(TextTableData::kWorkSize - t.workLength));
}

int32_t findTag(const TextTableData& t, const char* tag, int32_t from) {
  // A start outside the text gives -1, as does a tag that is not found.
  if (from < 0 || from >= t.workLength) return -1;
  // Only the first two characters of tag are matched.
  const char* p = std::search(t.work + from, t.work + t.workLength, tag, tag + 2);
  return p == t.work + t.workLength ? -1 : static_cast<int32_t>(p - t.work);
}
}  // namespace

void replaceTextTagWithString(cGame& game, const char* str) {
  // Only the first "%t" is replaced; a null string just removes it, and a text with no tag is left
  // as it is.
  const int32_t at = findTag(game.text.strings, "%t", 0);
  if (at >= 0) replaceAt(game.text.strings, at, 2, str, str ? static_cast<int32_t>(std::strlen(str)) : 0);
}

void replaceTextTagWithText(cGame& game, int32_t textId) {
  const int32_t at = findTag(game.text.strings, "%t", 0);
  // The text's bytes are taken with their stored length, not up to a terminator.
  if (at >= 0) replaceAt(game.text.strings, at, 2, getStringData(game, textId), getStringLength(game, textId));
}

// ---- the rules' words during a match

// A rule message: the text with the players' names, a character's name in
// its first "%t" and a group's name in the next; queued as kind 2.
void queueRuleMessage(cGame& game, int32_t text, int32_t nameText, int32_t groupText) {
  // A negative text id queues nothing.
  if (text < 0) return;
  substitutePlayerNames(game, text);
  if (nameText >= 0) replaceTextTagWithText(game, nameText);
  // The search starts again from the front, so the group's name goes into the first "%t" left
  // after the character's name.
  if (groupText >= 0) replaceTextTagWithText(game, groupText);
  // Queued with the default life and no text parameter.
  addMessageEx(game, 2, game.text.strings.work, -1, -1);
}

// A rule dialog: its title, and for kind 2 the body with a number (when
// there is one) in its first "%t".
void showRuleDialog(cGame& game, int32_t kind, int32_t title, int32_t bodyText, int32_t number) {
  if (title < 0) return;
  char titleText[DialogBox::kTextSize];
  substitutePlayerNames(game, title);
  // The title is copied out before the body is built, because building the body overwrites the
  // work buffer.
  copyText(titleText, game.text.strings.work, DialogBox::kTextSize);
  char body[DialogBox::kTextSize] = {};
  if (kind == 2 && bodyText >= 0) {
    substitutePlayerNames(game, bodyText);
    // A negative number leaves the body's "%t" as it is.
    if (number >= 0) {
      char digits[16];
      std::snprintf(digits, sizeof digits, "%d", static_cast<int>(number));
      replaceTextTagWithString(game, digits);
    }
    copyText(body, game.text.strings.work, DialogBox::kTextSize);
  }
  showDialogBox(game, kind, titleText, body);
}

void substitutePlayerNames(cGame& game, int32_t textId) {
  // The text is loaded into the work buffer first; "$a" takes player 0's name and "$b" takes
  // player 1's.
  textBufferSetString(game, textId);
  static constexpr const char* kTags[2] = {"$a", "$b"};
  for (int32_t player = 0; player < 2; ++player) {
    const char* name = getPlayerName(game, player);
    const int32_t n = name ? static_cast<int32_t>(std::strlen(name)) : 0;
    // Each search resumes after the inserted name, so a name that contains the tag is never
    // replaced again. With "$a vs $b" and the names "Red" and "Blue", the result is "Red vs Blue".
    for (int32_t at = findTag(game.text.strings, kTags[player], 0); at >= 0;
         at = findTag(game.text.strings, kTags[player], at + n))
      replaceAt(game.text.strings, at, 2, name, n);
  }
}
// An extra of -1 means no text parameter is set when the message is laid out or painted.
void addMessage(cGame& game, int32_t kind, const char* str, int32_t life) { addMessageEx(game, kind, str, life, -1); }
void addTextMessage(cGame& game, int32_t kind, int32_t textId, int32_t life) {
  addTextMessageEx(game, kind, textId, life, -1);
}

// Only the count is reset; old texts stay in their slots, and the dialog is not touched.
void clearMessages(cGame& game) { game.messages.count = 0; }

// Interfaces: the element lists of "interf.bar", their slide-in timers, the
// painting of sprite, rectangle and panel elements, text boxes, menu arrows
// and the soft-key labels.
#include <algorithm>
#include <cstring>

#include "game/Korvane/cGame/InterfaceFormat.h"
#include "game/Korvane/cGame/InterfaceParser.h"
#include "game/Korvane/cGame/KeyState.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameAchievements.h"
#include "game/Korvane/cGame/cGameData.h"
#include "game/Korvane/cGame/cGameDataIds.h"
#include "game/Korvane/cGame/cGameEffects.h"
#include "game/Korvane/cGame/cGameFrontEnd.h"
#include "game/Korvane/cGame/cGameInterfaces.h"
#include "game/Korvane/cGame/cGameLoading.h"
#include "game/Korvane/cGame/cGameMessages.h"
#include "game/Korvane/cGame/cGameResources.h"
#include "game/Korvane/cGame/cGameScreens.h"
#include "game/Korvane/cGame/cGameStateMachine.h"
#include "game/Korvane/cGame/cGameText.h"
#include "zul/2d/ASprite.h"
#include "zul/2d/Graphics.h"
#include "zul/memory/Debug.h"

namespace F = interfaceformat;

namespace {

// The layout size; a plain panel's shade fill covers this whole area of the back layer.
constexpr int32_t kLayoutWidth = 240;
constexpr int32_t kLayoutHeight = 378;

// Parameter k of an element lives after the fixed words, at F::kWordParams + k. A reference is
// returned, so writes change the stored element.
inline int16_t& param(int16_t* e, int32_t k) { return e[F::kWordParams + k]; }

// Keeps timers inside int16_t and never negative. For example, a timer of 40 with a frame time of
// 66 becomes 0, not -26.
int16_t clampTimer(int32_t v) { return static_cast<int16_t>(std::clamp(v, 0, 32767)); }

// Alignment 0, 1 or 2 maps to horizontal flag 16, 32 or 64 and vertical flag 0x100, 0x200 or
// 0x400; any other value adds no flag. For example, hAlign 1 with vAlign 2 gives 0x420.
int32_t anchorOf(int32_t hAlign, int32_t vAlign) {
  static constexpr int32_t kH[] = {16, 32, 64};
  static constexpr int32_t kV[] = {0x100, 0x200, 0x400};
  int32_t flags = 0;
  if (hAlign >= 0 && hAlign <= 2) flags |= kH[hAlign];
  if (vAlign >= 0 && vAlign <= 2) flags |= kV[vAlign];
  return flags;
}

// Slots of the slide-in animation of a sprite or text element.
struct SlideSlots {
  // Each field is a parameter index into the element, not a value.
  int32_t dx, dy, delay, duration, timer;
};
constexpr SlideSlots kSpriteSlide = {F::kSpriteDx, F::kSpriteDy, F::kSpriteDelay, F::kSpriteDuration, F::kSpriteTimer};
constexpr SlideSlots kTextSlide = {F::kTextDx, F::kTextDy, F::kTextDelay, F::kTextDuration, F::kTextTimer};

// Only sprite and text elements have slide slots; rectangles and panels get null, so every timer
// loop passes over them.
const SlideSlots* slideSlotsOf(const int16_t* e) {
  if (e[F::kWordType] == F::kSprite) return &kSpriteSlide;
  if (e[F::kWordType] == F::kText) return &kTextSlide;
  return nullptr;
}

}  // namespace

// --- storage

void freeInterfaces(cGame& game) {
  // Each element's word array is freed, then the list itself. The current pointers are cleared
  // when they pointed into a freed list, so nothing keeps using them.
  for (int32_t id = 0; id < k_interfaceCount; ++id) {
    int16_t** elements = game.interfaces.lists[id];
    if (elements) {
      for (int32_t i = 0; i < game.interfaces.counts[id]; ++i) delete[] elements[i];
      delete[] elements;
      if (game.interfaces.currentElements == elements) {
        game.interfaces.currentElements = nullptr;
        game.interfaces.currentElementCount = 0;
      }
    }
    delete[] game.interfaces.paramCounts[id];
    game.interfaces.lists[id] = nullptr;
    game.interfaces.paramCounts[id] = nullptr;
    game.interfaces.counts[id] = 0;
  }
}

// An out-of-range id returns false and changes nothing. The old list is freed before parsing. If
// this id is the current interface, it is reselected onto the new list; if the current pointer was
// the old list under another id, it is cleared. The parser's whole flag is returned, and
// loadInterfaces reports the entry when it is false.
bool loadInterface(cGame& game, int32_t id, const uint8_t* data, int32_t size) {
  if (id < 0 || id >= k_interfaceCount) return false;
  // Kept after its memory is freed only for the pointer comparison further down; it is never read
  // through.
  int16_t** old = game.interfaces.lists[id];
  if (old) {
    for (int32_t i = 0; i < game.interfaces.counts[id]; ++i) delete[] old[i];
    delete[] old;
  }
  delete[] game.interfaces.paramCounts[id];
  const ParsedInterface parsed = parseInterface(id, data, size);
  game.interfaces.lists[id] = parsed.elements;
  game.interfaces.paramCounts[id] = parsed.paramCounts;
  game.interfaces.counts[id] = parsed.count;
  if (game.interfaces.currentInterface == id) {
    selectInterface(game, id);
  } else if (old && game.interfaces.currentElements == old) {
    game.interfaces.currentElements = nullptr;
    game.interfaces.currentElementCount = 0;
  }
  return parsed.whole;
}

namespace {

// Refuses the first element of interface id with fewer parameters than its
// type reads: a screen would draw it from zeros (a box of no size, a sprite
// of bank 0). True when every element has its parameters.
bool checkParameterCounts(cGame& game, int32_t id) {
  namespace F = interfaceformat;
  static const char* const kKinds[] = {"sprite", "text box", "", "rectangle", "panel"};
  for (int32_t i = 0; i < game.interfaces.counts[id]; ++i) {
    const int32_t type = game.interfaces.lists[id][i][F::kWordType], n = game.interfaces.paramCounts[id][i];
    // An element passes when it has at least as many parameters as its type reads.
    if (n >= F::paramsRead(type)) continue;
    reportDataError(game, game.files.bar.name ? game.files.bar.name : k_archiveInterfaces,
                    "is damaged: entry %d element %d has %d parameters, a %s has %d", id, i, n, kKinds[type],
                    F::paramsRead(type));
    // Only the first short element is reported; the rest of the interface is not checked.
    return false;
  }
  return true;
}

}  // namespace

// The current id is saved first, because freeInterfaces clears the current pointers; it is
// reselected at the end. With the archive closed, every interface is loaded empty, and no entry is
// reported.
void loadInterfaces(cGame& game) {
  const int32_t current = game.interfaces.currentInterface;
  freeInterfaces(game);
  const bool open = game.files.bar.data && game.files.bar.offsets;
  if (!open) debugTrace("interf.bar: not open; the interfaces are empty\n");
  for (int32_t id = 0; id < k_interfaceCount; ++id) {
    const int32_t offset = open ? getBarEntryOffset(game, id) : -1;
    const int32_t size = open ? getBarEntrySize(game, id) : -1;
    // An entry that is not there, or whose records do not fill it, is
    // damaged data the screens cannot do without.
    if (offset < 0 || size < 0 || offset > game.files.bar.size || size > game.files.bar.size - offset) {
      loadInterface(game, id, nullptr, 0);
      if (open) reportBadEntry(game, id);
    } else if (!loadInterface(game, id, game.files.bar.data + offset, size)) {
      reportBadEntry(game, id);
    } else {
      // The result is not used: an interface with a short element stays loaded after the report.
      checkParameterCounts(game, id);
    }
  }
  // The current interface now lives in the rebuilt lists.
  if (current >= 0 && current < k_interfaceCount) selectInterface(game, current);
}

// An out-of-range id is ignored. The current pointers take the stored list and count, even when
// that list is null.
void selectInterface(cGame& game, int32_t id) {
  if (id < 0 || id >= k_interfaceCount) return;
  game.interfaces.currentElements = game.interfaces.lists[id];
  game.interfaces.currentElementCount = game.interfaces.counts[id];
  game.interfaces.currentInterface = id;
}

// An id of -1 means the current interface. Any other out-of-range id, a null list or a bad index
// returns null.
int16_t* getInterfaceElement(const cGame& game, int32_t id, int32_t i) {
  int16_t** elements = nullptr;
  int32_t count = 0;
  if (id == -1) {
    elements = game.interfaces.currentElements;
    count = game.interfaces.currentElementCount;
  } else if (id >= 0 && id < k_interfaceCount) {
    elements = game.interfaces.lists[id];
    count = game.interfaces.counts[id];
  }
  if (!elements || i < 0 || i >= count) return nullptr;
  return elements[i];
}

int32_t getInterfaceElementCount(const cGame& game, int32_t id) {
  // Returns 0 when the current list is null, even if a count was left behind.
  if (id == -1) return game.interfaces.currentElements ? game.interfaces.currentElementCount : 0;
  return id >= 0 && id < k_interfaceCount ? game.interfaces.counts[id] : 0;
}

int32_t getElementParamCount(const cGame& game, int32_t id, int32_t i) {
  // An id of -1 is turned into the current interface's number, so that paramCounts can be indexed
  // by it.
  if (id == -1) id = game.interfaces.currentInterface;
  if (!getInterfaceElement(game, id, i) || !game.interfaces.paramCounts[id]) return 0;
  return game.interfaces.paramCounts[id][i];
}

// --- slide-in

namespace {

// The element count of an array: its interface's when it is one of the
// stored lists, else the current count.
int32_t countOf(int16_t** elements, int16_t** const* lists, const int32_t* counts, int32_t current) {
  // A linear search over the stored lists. An array that is none of them falls back to the current
  // element count.
  for (int32_t id = 0; id < k_interfaceCount; ++id)
    if (lists[id] == elements) return counts[id];
  return current;
}

// When arm is false, the timer is set to 0, which puts the element at rest. A duration of 0 or
// more arms the timer to duration + delay. A negative duration with a nonzero offset writes a 1000
// ms default back into the element, so later arms take the first branch. A negative duration with
// no offset is set to 0, and the timer is left as it was. For example, duration 300 and delay 200
// give a timer of 500, held at full offset for 200 ms.
void armSlide(int16_t* e, const SlideSlots& s, bool arm) {
  int16_t& timer = param(e, s.timer);
  int16_t& duration = param(e, s.duration);
  if (!arm)
    timer = 0;
  else if (duration >= 0)
    timer = clampTimer(duration + param(e, s.delay));
  else if (param(e, s.dx) != 0 || param(e, s.dy) != 0) {
    duration = 1000;
    timer = clampTimer(1000 + param(e, s.delay));
  } else {
    duration = 0;
  }
}

}  // namespace

// A sprite that plays an animation restarts at frame 0 even when interface animations are off.
// Slides are armed only when they are on.
void armElementAnimations(cGame& game, int16_t** elements, bool arm) {
  if (!elements) return;
  const int32_t count =
      countOf(elements, game.interfaces.lists, game.interfaces.counts, game.interfaces.currentElementCount);
  for (int32_t i = 0; i < count; ++i) {
    int16_t* e = elements[i];
    if (!e) continue;
    if (e[F::kWordType] == F::kSprite && param(e, F::kSpriteAnim) >= 0) param(e, F::kSpriteFrame) = 0;
    if (!game.interfaces.interfaceAnimations) continue;
    if (const SlideSlots* s = slideSlotsOf(e)) armSlide(e, *s, arm);
  }
}

void startInterfaceAnimation(cGame& game) { armElementAnimations(game, game.interfaces.currentElements, true); }
void resetInterfaceAnimation(cGame& game, bool arm) {
  armElementAnimations(game, game.interfaces.currentElements, arm);
}
void startInterfaceAnimationById(cGame& game, int32_t id) {
  if (id >= 0 && id < k_interfaceCount) armElementAnimations(game, game.interfaces.lists[id], true);
}

// Zeroes every slide timer, even with interface animations off, so each element snaps to its
// resting place.
void stopElementAnimations(cGame& game, int16_t** elements) {
  if (!elements) return;
  const int32_t count =
      countOf(elements, game.interfaces.lists, game.interfaces.counts, game.interfaces.currentElementCount);
  for (int32_t i = 0; i < count; ++i)
    if (int16_t* e = elements[i])
      if (const SlideSlots* s = slideSlotsOf(e)) param(e, s->timer) = 0;
}

// Only the current interface's timers run down, by the frame time, stopping at 0.
void updateInterfaceTimers(cGame& game) {
  if (!game.interfaces.interfaceAnimations || !game.interfaces.currentElements) return;
  for (int32_t i = 0; i < game.interfaces.currentElementCount; ++i)
    if (int16_t* e = game.interfaces.currentElements[i])
      if (const SlideSlots* s = slideSlotsOf(e)) {
        int16_t& timer = param(e, s->timer);
        timer = clampTimer(timer - game.frame.frameTime);
      }
}

// The element's slide offset now; also kept as the last slide offset.
static void slideOffset(cGame& game, int16_t* e, int32_t& ox, int32_t& oy) {
  // Above the duration, the element sits at its full offset. At or below it, the offset shrinks
  // linearly to 0. For example, dx -120, duration 300 and timer 150 give -60. The offset is 0 with
  // a duration of 0 or with animations off. Each call overwrites the last slide offset.
  ox = oy = 0;
  const SlideSlots* s = slideSlotsOf(e);
  if (s && game.interfaces.interfaceAnimations) {
    const int32_t t = param(e, s->timer), d = param(e, s->duration);
    if (t > d) {
      ox = param(e, s->dx);
      oy = param(e, s->dy);
    } else if (d > 0) {
      ox = param(e, s->dx) * t / d;
      oy = param(e, s->dy) * t / d;
    }
  }
  game.frontEnd.lastSlideX = ox;
  game.frontEnd.lastSlideY = oy;
}

// --- painting

void paintInterfaceAt(cGame& game, int32_t dx, int32_t dy, bool backLayerPass) {
  // A panel may paint other interfaces; this one is walked as it was.
  int16_t** elements = game.interfaces.currentElements;
  const int32_t count = game.interfaces.currentElementCount;
  if (!elements) return;
  // Sprites take the shift, except the bracket back element on screens flagged to keep it in
  // place. Rectangles filter their layer inside paintRectElement. Panels paint only in the
  // back-layer pass, and not while the loading screen is up.
  for (int32_t i = 0; i < count; ++i) {
    int16_t* e = elements[i];
    if (!e) continue;
    switch (e[F::kWordType]) {
      case F::kSprite:
        if (param(e, F::kSpriteVisible) != 0) {
          const bool unshifted = i == k_bracketBack && currentScreen(game).has(kScreenBracketInPlace);
          paintSpriteElementAt(game, i, unshifted ? 0 : dx, unshifted ? 0 : dy, backLayerPass);
        }
        break;
      case F::kRect:
        if (param(e, F::kRectVisible) != 0) paintRectElement(game, i, dx, dy, backLayerPass);
        break;
      case F::kPanel:
        if (backLayerPass && !game.frontEnd.loadingScreenUp) paintPanelElement(game, e);
        break;
      default:
        break;
    }
    // The panel's scenery restores this interface; keep walking it.
    game.interfaces.currentElements = elements;
    game.interfaces.currentElementCount = count;
  }
}

// Without this guard, a panel inside the scenery would paint the scenery again without end. A
// non-plain panel hands its X, parallax, seats and shade to paintPubScenery. The current
// interface's id, elements and count are saved and restored around it, because the scenery can
// select other interfaces. A panel is plain by its own flag or by the screen's plainPanel
// callback; it draws the background frame into the back layer, then darkens it.
void paintPanelElement(cGame& game, int16_t* e) {
  if (game.frontEnd.paintingPubScenery) return;  // a panel inside the scenery would paint it again, without end
  const cGameScreen& screen = currentScreen(game);
  const bool plain = screen.plainPanel && screen.plainPanel(game);
  if (param(e, F::kPanelPlain) == 0 && !plain) {
    int16_t** elements = game.interfaces.currentElements;
    const int32_t count = game.interfaces.currentElementCount, id = game.interfaces.currentInterface;
    game.frontEnd.paintingPubScenery = 1;
    paintPubScenery(game, e[F::kWordX], param(e, F::kPanelParallax) == 1, param(e, F::kPanelSeats) == 1,
                    param(e, F::kPanelShade));
    game.frontEnd.paintingPubScenery = 0;
    game.interfaces.currentElements = elements;
    game.interfaces.currentElementCount = count;
    game.interfaces.currentInterface = id;
    return;
  }
  if (!game.frontEnd.backLayer) return;
  if (ASprite* background = game.loading.sprites[k_slotBackground])
    background->paintFrame(game.frontEnd.backLayer, k_frameBackground, 0, 0, 0);
  // The shade is an alpha byte capped at 255. For example, 128 fills with 0x80000000, a half-dark
  // black; 0 skips the fill.
  const int32_t shade = std::min<int32_t>(param(e, F::kPanelShade), 255);
  if (shade > 0)
    fillRectAlpha(game, game.frontEnd.backLayer, 0, 0, kLayoutWidth, kLayoutHeight, static_cast<uint32_t>(shade) << 24);
}

// The shift is 0. paintInterface is the front-layer pass of this same walk.
void paintInterfaceLayer(cGame& game, bool backLayerPass) { paintInterfaceAt(game, 0, 0, backLayerPass); }
void paintInterface(cGame& game) { paintInterfaceLayer(game, false); }

void paintSpriteElement(cGame& game, int32_t i, bool backLayerPass) {
  paintSpriteElementAltPalette(game, i, 0, 0, backLayerPass, nullptr, false);
}
void paintSpriteElementAt(cGame& game, int32_t i, int32_t dx, int32_t dy, bool backLayerPass) {
  paintSpriteElementAltPalette(game, i, dx, dy, backLayerPass, nullptr, false);
}
void paintSpriteElementTo(cGame& game, int32_t i, int32_t dx, int32_t dy, bool backLayerPass, Graphics* target) {
  paintSpriteElementAltPalette(game, i, dx, dy, backLayerPass, target, false);
}

// An explicit target skips the layer check. Otherwise the element's layer must match the pass: the
// back layer draws to frontEnd.backLayer, the front layer to currentTarget. The position is the
// element's X and Y plus the shift and the slide offset.
void paintSpriteElementAltPalette(cGame& game, int32_t i, int32_t dx, int32_t dy, bool backLayerPass, Graphics* target,
                                  bool forcePalette1) {
  int16_t* e = getInterfaceElement(game, -1, i);
  if (!e || e[F::kWordType] != F::kSprite) return;
  Graphics* g = target;
  if (!g) {
    const bool backLayer = param(e, F::kSpriteLayer) != 0;
    if (backLayer != backLayerPass) return;
    g = backLayer ? game.frontEnd.backLayer : currentTarget(game);
  }
  if (!g) return;
  int32_t sx = 0, sy = 0;
  slideOffset(game, e, sx, sy);
  const int32_t x = e[F::kWordX] + dx + sx, y = e[F::kWordY] + dy + sy;
  const int32_t slot = param(e, F::kSpriteBank);
  ASprite* bank = slot >= 0 && slot < k_spriteSlotCount ? game.loading.sprites[slot] : nullptr;
  if (!bank) return;
  // forcePalette1 overrides the element's palette. The palette stays set on the shared bank after
  // the call.
  bank->setCurrentPalette(forcePalette1 ? 1 : param(e, F::kSpritePalette));
  int16_t& frame = param(e, F::kSpriteFrame);
  const int32_t anim = param(e, F::kSpriteAnim);
  // With no animation, the stored frame is drawn as a still image. A frame past the bank's frame
  // count draws nothing.
  if (anim < 0 && frame >= 0) {
    if (frame < bank->frameCount) bank->paintFrame(g, frame, x, y, 0);
    return;
  }
  // The play mode sits in the animation number's mode bits and is split off here. The frame
  // counter advances once per paint call, not per unit of time.
  const int32_t mode = anim >= 0 ? anim & F::kPlayModeBits : 0;
  const int32_t a = anim >= 0 ? anim & ~F::kPlayModeBits : anim;
  const int32_t f = std::max<int32_t>(frame, 0);
  const int32_t n = bank->getAnimFrameCount(a);
  if (n <= 0) return;
  // In play-once-vanish with n = 4, frames 0, 1 and 2 are drawn once each, then nothing is drawn.
  // Play-once-hold keeps drawing frame 3. The looping mode goes 0, 1, 2, 3, 0.
  if (mode & F::kPlayOnceVanish) {
    if (f < n - 1) {
      bank->paintAnimFrame(g, a, f, x, y, 0);
      frame = static_cast<int16_t>(f + 1);
    }
  } else if (mode & F::kPlayOnceHold) {
    if (f < n) bank->paintAnimFrame(g, a, f, x, y, 0);
    if (f < n - 1) frame = static_cast<int16_t>(f + 1);
  } else {
    if (f < n) bank->paintAnimFrame(g, a, f, x, y, 0);
    frame = static_cast<int16_t>((f + 1) % n);
  }
}

// Rectangles take the shift but never a slide offset. Each channel is the low byte of its
// parameter; for example, alpha 128 and red 255 give 0x80FF0000. An alpha of 0 paints nothing.
void paintRectElement(cGame& game, int32_t i, int32_t dx, int32_t dy, bool backLayerPass) {
  int16_t* e = getInterfaceElement(game, -1, i);
  if (!e || e[F::kWordType] != F::kRect) return;
  const bool backLayer = param(e, F::kRectLayer) != 0;
  if (backLayer != backLayerPass) return;
  Graphics* g = backLayer ? game.frontEnd.backLayer : currentTarget(game);
  if (!g) return;
  auto channel = [&](int32_t k) { return static_cast<uint32_t>(param(e, k)) & 0xFF; };
  const uint32_t argb =
      channel(F::kRectAlpha) << 24 | channel(F::kRectRed) << 16 | channel(F::kRectGreen) << 8 | channel(F::kRectBlue);
  fillRectAlpha(game, g, e[F::kWordX] + dx, e[F::kWordY] + dy, param(e, F::kRectWidth), param(e, F::kRectHeight), argb);
}

// --- accessors

namespace {

// The sprite-only getters and setters use this, so they leave other element types alone.
int16_t* spriteOnly(int16_t* e) { return e && e[F::kWordType] == F::kSprite ? e : nullptr; }

}  // namespace

int32_t getElementX(cGame& game, int32_t i) { return getInterfaceElementX(game, -1, i); }
int32_t getInterfaceElementX(cGame& game, int32_t id, int32_t i) {
  const int16_t* e = getInterfaceElement(game, id, i);
  return e ? e[F::kWordX] : 0;
}
int32_t getElementY(cGame& game, int32_t i) { return getInterfaceElementY(game, -1, i); }
int32_t getInterfaceElementY(cGame& game, int32_t id, int32_t i) {
  const int16_t* e = getInterfaceElement(game, id, i);
  return e ? e[F::kWordY] : 0;
}
void setElementX(cGame& game, int32_t id, int32_t i, int32_t v) {
  if (int16_t* e = getInterfaceElement(game, id, i)) e[F::kWordX] = static_cast<int16_t>(v);
}
void setElementY(cGame& game, int32_t id, int32_t i, int32_t v) {
  if (int16_t* e = getInterfaceElement(game, id, i)) e[F::kWordY] = static_cast<int16_t>(v);
}
int32_t getElementWidth(cGame& game, int32_t i) { return getInterfaceElementWidth(game, -1, i); }
// Reads the first two parameters, whatever the element's type.
int32_t getInterfaceElementWidth(cGame& game, int32_t id, int32_t i) {
  int16_t* e = getInterfaceElement(game, id, i);
  return e ? param(e, 0) : 0;
}
int32_t getElementHeight(cGame& game, int32_t i) { return getInterfaceElementHeight(game, -1, i); }
int32_t getInterfaceElementHeight(cGame& game, int32_t id, int32_t i) {
  int16_t* e = getInterfaceElement(game, id, i);
  return e ? param(e, 1) : 0;
}
// The box uses the caller's x with the element's own Y. It needs a still frame number inside the
// bank's range; otherwise it returns false.
bool getSpriteElementBox(cGame& game, int32_t id, int32_t i, int32_t x, int32_t box[4]) {
  int16_t* e = spriteOnly(getInterfaceElement(game, id, i));
  if (!e) return false;
  const int32_t slot = param(e, F::kSpriteBank), frame = param(e, F::kSpriteFrame);
  ASprite* bank = slot >= 0 && slot < k_spriteSlotCount ? game.loading.sprites[slot] : nullptr;
  if (!bank || frame < 0 || frame >= bank->frameCount) return false;
  bank->getFrameRect(box, frame, x, e[F::kWordY], 0);
  return true;
}
int32_t getElementFont(cGame& game, int32_t i) { return getInterfaceElementFont(game, -1, i); }
int32_t getInterfaceElementFont(cGame& game, int32_t id, int32_t i) {
  int16_t* e = getInterfaceElement(game, id, i);
  return e ? param(e, F::kTextFont) : 0;
}
void setElementVisible(cGame& game, int32_t i, bool on) { setInterfaceElementVisible(game, -1, i, on); }
void setInterfaceElementVisible(cGame& game, int32_t id, int32_t i, bool on) {
  if (int16_t* e = spriteOnly(getInterfaceElement(game, id, i))) param(e, F::kSpriteVisible) = on ? 1 : 0;
}
bool isElementVisible(cGame& game, int32_t i) {
  int16_t* e = getInterfaceElement(game, -1, i);
  return e && param(e, F::kSpriteVisible) != 0;
}
// The mode bits are stripped, so callers compare plain animation numbers; -1 stays -1.
int32_t getInterfaceElementAnim(cGame& game, int32_t id, int32_t i) {
  int16_t* e = spriteOnly(getInterfaceElement(game, id, i));
  if (!e) return -1;
  const int32_t a = param(e, F::kSpriteAnim);
  return a >= 0 ? a & ~F::kPlayModeBits : a;
}
void setElementFrame(cGame& game, int32_t i, int32_t frame) { setInterfaceElementFrame(game, -1, i, frame); }
// Setting a frame turns the animation off (anim -1), so the painter shows that frame still.
void setInterfaceElementFrame(cGame& game, int32_t id, int32_t i, int32_t frame) {
  if (int16_t* e = spriteOnly(getInterfaceElement(game, id, i))) {
    param(e, F::kSpriteFrame) = static_cast<int16_t>(frame);
    param(e, F::kSpriteAnim) = -1;
  }
}
void setElementAnim(cGame& game, int32_t i, int32_t anim) { setInterfaceElementAnim(game, -1, i, anim); }
// The existing play-mode bits carry over. For example, an element in hold mode given anim 5 stores
// 5 with the hold bits set. A negative anim is stored as it is and drops the mode.
void setInterfaceElementAnim(cGame& game, int32_t id, int32_t i, int32_t anim) {
  if (int16_t* e = spriteOnly(getInterfaceElement(game, id, i))) {
    int16_t& a = param(e, F::kSpriteAnim);
    // A play mode lives in the bits of an animation number; -1 has none.
    const int32_t mode = a >= 0 ? a & F::kPlayModeBits : 0;
    a = static_cast<int16_t>(anim >= 0 ? anim | mode : anim);
  }
}
void setElementPalette(cGame& game, int32_t i, int32_t palette) { setInterfaceElementPalette(game, -1, i, palette); }
// The palette goes into the text or sprite slot, chosen by type; other types are left alone.
void setInterfaceElementPalette(cGame& game, int32_t id, int32_t i, int32_t palette) {
  int16_t* e = getInterfaceElement(game, id, i);
  if (!e) return;
  if (e[F::kWordType] == F::kText)
    param(e, F::kTextPalette) = static_cast<int16_t>(palette);
  else if (e[F::kWordType] == F::kSprite)
    param(e, F::kSpritePalette) = static_cast<int16_t>(palette);
}
void setInterfaceElementSprite(cGame& game, int32_t id, int32_t i, int32_t bank) {
  if (int16_t* e = spriteOnly(getInterfaceElement(game, id, i))) param(e, F::kSpriteBank) = static_cast<int16_t>(bank);
}

// Copies the position and every parameter from parallax through shade, from the first panel of one
// interface to the first panel of another. Nothing happens when either interface has no panel or
// both are the same element.
void copyInterfacePanel(cGame& game, int32_t from, int32_t to) {
  auto firstPanel = [&](int32_t id) -> int16_t* {
    for (int32_t i = 0; i < getInterfaceElementCount(game, id); ++i) {
      int16_t* e = getInterfaceElement(game, id, i);
      if (e && e[F::kWordType] == F::kPanel) return e;
    }
    return nullptr;
  };
  int16_t* source = firstPanel(from);
  int16_t* target = firstPanel(to);
  if (!source || !target || source == target) return;
  target[F::kWordX] = source[F::kWordX];
  target[F::kWordY] = source[F::kWordY];
  for (int32_t k = F::kPanelParallax; k <= F::kPanelShade; ++k) param(target, k) = param(source, k);
}

int32_t getElementAlignFlags(cGame& game, int32_t i) {
  int16_t* e = getInterfaceElement(game, -1, i);
  return e ? anchorOf(param(e, F::kTextHAlign), param(e, F::kTextVAlign)) : 0;
}

// --- text boxes

bool paintTextElement(cGame& game, int32_t i, int32_t font, const char* str, int32_t len, int32_t textId, int32_t dx,
                      int32_t dy, int32_t palette, int32_t extraFlag, int32_t hAlignOverride) {
  // A font, palette or alignment of -1 is taken from the element. The call returns false when the
  // element is not text, there is no target or font, or the box lies wholly outside the clip.
  // Otherwise it returns the text routine's result.
  int16_t* e = getInterfaceElement(game, -1, i);
  Graphics* g = currentTarget(game);
  if (!e || e[F::kWordType] != F::kText || !g) return false;
  if (font == -1) font = param(e, F::kTextFont);
  if (palette == -1) palette = param(e, F::kTextPalette);
  if (hAlignOverride == -1) hAlignOverride = param(e, F::kTextHAlign);
  if (font < 0 || font >= TextLayoutData::kMaxFonts || !game.text.fonts[font]) return false;
  int32_t sx = 0, sy = 0;
  slideOffset(game, e, sx, sy);
  const int32_t x = e[F::kWordX] + dx + sx, y = e[F::kWordY] + dy + sy;
  const int32_t w = param(e, F::kTextWidth), h = param(e, F::kTextHeight);
  const int32_t cx = g->getClipX(), cy = g->getClipY(), cw = g->getClipWidth(), ch = g->getClipHeight();
  // The tests are strict, so a box that only touches the clip's edge is not rejected here.
  if (x > cx + cw || x + w < cx || y > cy + ch || y + h < cy) return false;
  int32_t left = std::max(x, cx), top = std::max(y, cy);
  int32_t right = std::min(x + w, cx + cw), bottom = std::min(y + h, cy + ch);
  // A sliding text shows only inside the box it slides to: it comes out of
  // its button's edge instead of spilling over the button and beyond.
  if (sx != 0 || sy != 0) {
    // For example, a box at x 100 with width 80 sliding with sx 60 is drawn from 160 but clipped
    // to 100 to 180, so only 20 columns show.
    left = std::max(left, x - sx);
    top = std::max(top, y - sy);
    right = std::min(right, x - sx + w);
    bottom = std::min(bottom, y - sy + h);
    if (right <= left || bottom <= top) return false;
  }
  // Two rows above the box stay visible for accents.
  g->setClip(left, top - 2, right - left, bottom - top + 2);
  const int32_t flags = anchorOf(hAlignOverride, param(e, F::kTextVAlign)) | extraFlag;
  ASprite* bank = game.text.fonts[font];
  if (palette >= 0) bank->setCurrentPalette(palette);
  bool last;
  // A raw string uses its length, clamped to at least 0, and stores the font in the shared layout.
  // Without a string, the text id is drawn instead.
  if (str) {
    game.text.layout.font = static_cast<uint8_t>(font);
    last = drawWrappedTextPage(game, g, game.text.fonts, -1, str, 0, std::max(len, 0), x, y, w, h, 0, flags);
  } else {
    last = drawWrappedString(game, g, game.text.fonts, textId, font, x, y, w, h, 0, flags);
  }
  // The clip is restored to the caller's. The font bank is left on palette 0, whatever it held
  // before the call.
  g->setClip(cx, cy, cw, ch);
  bank->setCurrentPalette(0);
  return last;
}

bool drawElementText(cGame& game, int32_t i, int32_t textId) {
  return paintTextElement(game, i, -1, nullptr, 0, textId, 0, 0, -1, 0, -1);
}
bool drawElementTextFlags(cGame& game, int32_t i, int32_t textId, int32_t flag) {
  return paintTextElement(game, i, -1, nullptr, 0, textId, 0, 0, -1, flag, -1);
}
bool drawElementString(cGame& game, int32_t i, const char* str) { return drawElementStringFlags(game, i, str, 0); }
bool drawElementStringFlags(cGame& game, int32_t i, const char* str, int32_t flag) {
  // A null string returns false before strlen runs.
  if (!str) return false;
  return paintTextElement(game, i, -1, str, static_cast<int32_t>(std::strlen(str)), 0, 0, 0, -1, flag, -1);
}
bool drawElementStringLen(cGame& game, int32_t i, const char* str, int32_t len, int32_t palette) {
  return drawElementStringStyled(game, i, str, len, palette, -1);
}
bool drawElementStringStyled(cGame& game, int32_t i, const char* str, int32_t len, int32_t palette, int32_t hAlign) {
  if (!str) return false;
  return paintTextElement(game, i, -1, str, len, 0, 0, 0, palette, 0, hAlign);
}
bool drawElementTextRaw(cGame& game, int32_t i, const char* str, int32_t len, int32_t textId, int32_t dx, int32_t dy,
                        int32_t palette) {
  return paintTextElement(game, i, -1, str, len, textId, dx, dy, palette, 0, -1);
}
bool drawElementTextWithFont(cGame& game, int32_t i, int32_t font, const char* str, int32_t len, int32_t textId,
                             int32_t dx, int32_t dy, int32_t palette, int32_t flag) {
  return paintTextElement(game, i, font, str, len, textId, dx, dy, palette, flag, -1);
}

// Draws nothing. It lays the text id out in the element's font and box size and returns
// layoutString's result. It returns 0 for a missing element or an unusable font; the element's
// type is not checked.
int32_t drawElementWrappedText(cGame& game, int32_t i, int32_t textId) {
  int16_t* e = getInterfaceElement(game, -1, i);
  if (!e) return 0;
  const int32_t font = param(e, F::kTextFont);
  if (font < 0 || font >= TextLayoutData::kMaxFonts || !game.text.fonts[font]) return 0;
  return layoutString(game, game.text.fonts, textId, font, param(e, F::kTextWidth), param(e, F::kTextHeight));
}

// --- arrows and soft keys

void updateMenuArrows(cGame& game, int32_t a, int32_t b, bool horizontal) {
  // A held key plays the arrow's held variant, offset by k_uiAnimArrowHeld. setElementAnim keeps
  // each arrow's play mode.
  auto arrow = [&game](int32_t element, uint32_t key, int32_t anim) {
    setElementAnim(game, element, game.keys.isHeld(key) ? anim + k_uiAnimArrowHeld : anim);
  };
  if (horizontal) {
    arrow(a, k_keyLeft, k_uiAnimArrowLeft);
    arrow(b, k_keyRight, k_uiAnimArrowRight);
  } else {
    arrow(a, k_keyUp, k_uiAnimArrowUp);
    arrow(b, k_keyDown, k_uiAnimArrowDown);
  }
}

void paintSoftKeys(cGame& game, int32_t leftTextId, int32_t rightTextId) {
  ASprite* font = game.text.fonts[0];
  // The labels' y is 313 minus the height of font 0, or 313 when that font is missing.
  paintSoftKeysAt(game, leftTextId, rightTextId, 313 - (font ? font->getFontHeight() : 0));
}

void paintSoftKeysAt(cGame& game, int32_t leftTextId, int32_t rightTextId, int32_t y) {
  ASprite* font = game.text.fonts[0];
  Graphics* g = currentTarget(game);
  const bool notice = hasCompletionNotice(game);
  // The notice timer is set to 12 before the font and target checks, so it is set even when
  // nothing is drawn.
  if (notice && game.frontEnd.noticePending) game.frontEnd.noticeDisplay = 12;
  if (!font || !g) return;
  const int32_t savedPalette = font->getCurrentPalette();
  font->setCurrentPalette(1);
  // One centred label is used for the spin, skip and power-back labels, with a completion notice,
  // or when singleSoftKey is set. In a running match it is also used for screens flagged for a
  // HUD-centred key, a queued message or an open dialog.
  const bool single =
      leftTextId == k_textSpin || leftTextId == k_textSkip || leftTextId == k_textPowerBack || notice ||
      game.frontEnd.singleSoftKey ||
      (game.states.inGame == 1 && !game.frontEnd.matchPaused &&
       (currentScreen(game).has(kScreenHudCentredSoftKey) || isMessageQueued(game) || isDialogBoxOpen(game)));
  int16_t* box = single ? getInterfaceElement(game, k_interfaceHud,
                                              game.frontEnd.wideMessages ? k_elSoftKeyCentreWide : k_elSoftKeyCentre)
                        : nullptr;
  // The centring element comes from the HUD interface, or its wide variant when wideMessages is
  // set, and must be text or a rectangle. Only the left label is drawn, centred at X plus half the
  // element's first parameter, with anchor 32, the flag anchorOf gives horizontal alignment 1. The
  // right label is dropped.
  if (box && (box[F::kWordType] == F::kText || box[F::kWordType] == F::kRect)) {
    if (leftTextId >= 0) drawString(game, g, game.text.fonts, leftTextId, 0, box[F::kWordX] + param(box, 0) / 2, y, 32);
  } else {
    // Without the centring element the labels keep to the sides.
    const bool swap = game.frontEnd.leftHanded != 0;
    // Normally the left label is anchored left at x 1 and the right label anchored right at x 238.
    // leftHanded swaps both the positions and the anchors.
    if (leftTextId >= 0) drawString(game, g, game.text.fonts, leftTextId, 0, swap ? 238 : 1, y, swap ? 64 : 16);
    if (rightTextId >= 0) drawString(game, g, game.text.fonts, rightTextId, 0, swap ? 1 : 238, y, swap ? 16 : 64);
  }
  font->setCurrentPalette(savedPalette);
}

// Text drawing with the game's bitmap fonts: the '%' markup, UTF-8 codes,
// measuring, line and page layout, anchored runs, wrapped pages and the
// typewriter reveal.
#include <cstring>
#include <vector>

#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameData.h"
#include "game/Korvane/cGame/cGameText.h"
#include "zul/2d/ASprite.h"

namespace {

using L = TextLayoutData;

// Used as the gap after every glyph; a measured line drops one of these at its end. A null font or
// empty table gives 0.
int32_t spacingOf(const ASprite* f) { return f && !f->glyphX.empty() ? f->glyphX[0] : 0; }
// drawTextRun subtracts this from y before painting.
int32_t offsetOf(const ASprite* f) { return f && !f->glyphY.empty() ? f->glyphY[0] : 0; }
int32_t lineHeightOf(const ASprite* f) { return f ? f->getFontHeight() : 0; }

// One '%' code: optional digits, the letter, and its own digits (k of %f, %p).
struct Markup {
  // Stays 0 when the text ends right after the '%' and its digits, so no branch in the callers
  // matches it.
  int32_t letter = 0;
  // Capped at 99.
  int32_t digits = -1;  // between '%' and the letter; -1 none
  // Capped at 999; read only for 'f', 'p' and 'i'.
  int32_t argument = 0;
  bool hasArgument = false;
  // Bytes consumed from the '%' on, including the separator skipped after a 'j'.
  int32_t length = 1;
};

// p indexes the '%'. For example, "%3n" gives digits 3, letter 'n' and length 3, and "%f12" gives
// argument 12 and length 4.
Markup parseMarkup(const uint8_t* t, int32_t p, int32_t end) {
  Markup m;
  int32_t q = p + 1;
  while (q < end && t[q] >= '0' && t[q] <= '9') {
    m.digits = (m.digits < 0 ? 0 : m.digits) * 10 + (t[q] - '0');
    if (m.digits > 99) m.digits = 99;
    ++q;
  }
  if (q >= end) {
    m.length = q - p;
    return m;
  }
  m.letter = t[q++];
  // Only these three letters take trailing digits. After any other letter, digits stay ordinary
  // text, so "%n5" draws a number and then a '5'.
  if (m.letter == 'f' || m.letter == 'p' || m.letter == 'i') {
    while (q < end && t[q] >= '0' && t[q] <= '9') {
      m.argument = m.argument * 10 + (t[q] - '0');
      if (m.argument > 999) m.argument = 999;
      m.hasArgument = true;
      ++q;
    }
  } else if (m.letter == 'j' && q < end) {
    // The character after the break separates it from the next page and is skipped.
    q += (t[q] & 0xE0) == 0xC0 && q + 1 < end ? 2 : 1;
  }
  m.length = q - p;
  return m;
}

}  // namespace

// Decodes one byte, or a two-byte UTF-8 sequence when its lead byte matches 110xxxxx and a second
// byte lies before end; longer sequences come back byte by byte. The result is then remapped:
// codes from 1040 up drop by 659 and 1025 becomes 380. For example, bytes 0xD0 0x90 give 0x10 * 64
// | 0x10 = 1040, which becomes 381.
int32_t decodeChar(const uint8_t* text, int32_t pos, int32_t end, int32_t* length) {
  int32_t code = text[pos];
  *length = 1;
  if ((code & 0xE0) == 0xC0 && pos + 1 < end) {
    code = (code & 0x1F) * 64 | (text[pos + 1] & 0x3F);
    *length = 2;
  }
  // 1025 is below 1040, so the shift never reaches it first.
  if (code >= 1040) code -= 659;
  if (code == 1025) code = 380;
  return code;
}

// charMap holds two bytes per code, low byte first. A missing map or an out-of-range code yields
// frame 0, which firstBlankCharacter reads as "no glyph".
int32_t glyphFrame(const cGame& game, int32_t code) {
  if (!game.text.charMap || code < 0 || code >= game.text.charMapCount) return 0;
  return game.text.charMap[2 * code] | game.text.charMap[2 * code + 1] << 8;
}

// Scans every string table entry and returns the lowest drawn code from 33 up whose map entry is
// frame 0, or -1 when every drawn code has a glyph. Codes of 2048 and above are not tracked.
int32_t firstBlankCharacter(const cGame& game) {
  // The codes the texts draw: every character but spaces, line breaks and
  // markup, and the digits of the numbers a '%n' puts in.
  std::vector<bool> drawn(2048, false);
  for (int32_t id = 0; id < game.text.strings.count; ++id) {
    const uint8_t* t = reinterpret_cast<const uint8_t*>(getStringData(game, id));
    const int32_t end = getStringLength(game, id);
    for (int32_t p = 0, len = 1; p < end; p += len) {
      const int32_t code = decodeChar(t, p, end, &len);
      // The two-byte escape "\\n" is a line break, not two glyphs.
      if (code == '\\' && p + 1 < end && t[p + 1] == 'n') {
        len = 2;
      } else if (code == '%') {
        const Markup m = parseMarkup(t, p, end);
        len = m.length;
        if (m.letter == '%') drawn['%'] = true;
        // The value of a '%n' is unknown here, so all ten digits count as drawn.
        for (int32_t digit = '0'; m.letter == 'n' && digit <= '9'; ++digit) drawn[static_cast<size_t>(digit)] = true;
      } else if (code >= 33 && code < static_cast<int32_t>(drawn.size())) {
        drawn[static_cast<size_t>(code)] = true;
      }
    }
  }
  // The scan runs upward, so the first hit is the lowest code.
  for (int32_t code = 33; code < static_cast<int32_t>(drawn.size()); ++code)
    if (drawn[static_cast<size_t>(code)] && glyphFrame(game, code) == 0) return code;
  return -1;
}

namespace {
// Advance of a glyph frame: (right - left) - left + spacing.
int32_t frameAdvance(ASprite* f, int32_t frame) {
  if (!f) return 0;
  // Frames out of range fall back to frame 0. With no frames at all the rect stays zero and only
  // the spacing remains.
  if (frame < 0 || frame >= f->frameCount) frame = 0;
  int32_t r[4] = {};
  if (f->frameCount > 0) f->computeFrameRect(r, frame, 0, 0, 0);
  // For example, a rect with r[0] = 1 and r[2] = 7 and a spacing of 1 gives (7 - 1) - 1 + 1 = 6.
  return (r[2] - r[0]) - r[0] + spacingOf(f);
}
// A space is as wide as frame 0 plus the spacing. Its left edge is not subtracted a second time.
int32_t spaceAdvance(ASprite* f) {
  if (!f || f->frameCount <= 0) return spacingOf(f);
  int32_t r[4] = {};
  f->computeFrameRect(r, 0, 0, 0, 0);
  return r[2] - r[0] + spacingOf(f);
}
}  // namespace

// Writes the text into the shared layout.digits buffer and returns its length. A radix outside
// 2..16 becomes 10. A negative digits value means natural width, with one extra place for a minus
// sign. A fixed width zero-pads on the left and drops high digits, so 7 at width 3 gives "007" and
// 1234 at width 2 gives "34".
int32_t formatNumber(cGame& game, int32_t value, int32_t radix, int32_t digits) {
  static const char kDigits[] = "0123456789abcdef";
  if (radix < 2 || radix > 16) radix = 10;
  const int32_t cap = static_cast<int32_t>(sizeof game.text.layout.digits) - 1;
  const bool negative = value < 0;
  // Negating in unsigned arithmetic keeps the most negative int32 from overflowing.
  uint32_t magnitude = negative ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  if (digits < 0) {
    digits = negative ? 1 : 0;
    uint32_t v = magnitude;
    do {
      ++digits;
      v /= static_cast<uint32_t>(radix);
    } while (v);
  }
  // One byte is kept back for the terminating 0.
  if (digits > cap) digits = cap;
  for (int32_t i = digits - 1; i >= 0; --i) {
    game.text.layout.digits[i] = kDigits[magnitude % static_cast<uint32_t>(radix)];
    magnitude /= static_cast<uint32_t>(radix);
  }
  // The sign overwrites the first place. At natural width, -42 first fills "042" and then becomes
  // "-42".
  if (negative && digits > 0) game.text.layout.digits[0] = '-';
  game.text.layout.digits[digits] = 0;
  return digits;
}

// Indexes outside the table are ignored. '%n' and a bare '%i' read the values in order through
// nextParam.
void setTextParam(cGame& game, int32_t index, int32_t value) {
  if (index >= 0 && index < L::kParamCount) game.text.layout.params[index] = value;
}

namespace {
// Returns the value at the cursor and then advances it. Past the table it returns 0. The cursor
// stops counting at 255.
int32_t nextParam(TextLayoutData& l) {
  const int32_t v = l.param < L::kParamCount ? l.params[l.param] : 0;
  if (l.param < 255) ++l.param;
  return v;
}
}  // namespace

// ---- drawing

void drawTextRun(cGame& game, Graphics* g, ASprite** fonts, const char* chars, int32_t first, int32_t count, int32_t x,
                 int32_t y) {
  // Draws one run on a single baseline, reading markup as it goes. A null g draws nothing, but the
  // run still advances x, uses up parameters and switches fonts and palettes. The final x is left
  // in the current font's textWidth.
  if (!fonts || !chars || count <= 0 || game.text.layout.font >= L::kMaxFonts) return;
  ASprite* font = fonts[game.text.layout.font];
  if (!font) return;
  const uint8_t* t = reinterpret_cast<const uint8_t*>(chars);
  const int32_t end = first + count;
  const int32_t x0 = x;
  // y is shifted up by the font's offset for the whole run.
  y -= offsetOf(font);
  for (int32_t p = first; p < end;) {
    int32_t len;
    const int32_t code = decodeChar(t, p, end, &len);
    // Code 10 takes a space's width here, since layout has already split the lines.
    if (code == 32 || code == 10) {
      x += spaceAdvance(font);
    } else if (code == '\\' && p + 1 < end && t[p + 1] == 'n') {
      x = x0;
      len = 2;
    } else if (code == '%') {
      Markup m = parseMarkup(t, p, end);
      len = m.length;
      if (m.letter == 'n') {
        const int32_t n = formatNumber(game, nextParam(game.text.layout), 10, m.digits);
        // With a fixed width, leading zeros (all but the last digit) are skipped, but the width of
        // a '0' is still reserved. So %3n with 7 leaves two blank slots and draws '7' in the
        // third.
        bool leading = m.digits >= 0;
        for (int32_t i = 0; i < n; ++i) {
          const int32_t frame = glyphFrame(game, static_cast<uint8_t>(game.text.layout.digits[i]));
          if (leading && game.text.layout.digits[i] == '0' && i < n - 1) {
            x += frameAdvance(font, glyphFrame(game, '0'));
            continue;
          }
          leading = false;
          // A frame the font lacks is not painted, yet x still advances.
          if (g && frame < font->frameCount) font->paintFrame(g, frame, x, y, 0);
          x += frameAdvance(font, frame);
        }
      } else if (m.letter == 'i') {
        // A bare %i uses up one parameter. With an argument it does nothing here.
        if (!m.hasArgument) nextParam(game.text.layout);
      } else if (m.letter == 'f') {
        // Before switching, textWidth records the x reached in the old font. Then y moves by the
        // old height minus the new, keeping bottoms level: from 12 to 16 high, y drops by 4. The
        // new font starts on palette 0.
        if (m.argument < L::kMaxFonts && fonts[m.argument]) {
          const int32_t old = lineHeightOf(font);
          font->textWidth = x;
          game.text.layout.font = static_cast<uint8_t>(m.argument);
          font = fonts[m.argument];
          font->setCurrentPalette(0);
          game.text.layout.palette = 0;
          y += old - lineHeightOf(font);
        }
      } else if (m.letter == 'p') {
        // A palette index the font lacks is ignored.
        if (m.argument < font->paletteCount) {
          font->setCurrentPalette(m.argument);
          game.text.layout.palette = static_cast<uint8_t>(m.argument);
        }
      } else if (m.letter == '%') {
        const int32_t frame = glyphFrame(game, '%');
        if (g && frame < font->frameCount) font->paintFrame(g, frame, x, y, 0);
        x += frameAdvance(font, frame);
      }
    } else if (code >= 33) {
      const int32_t frame = glyphFrame(game, code);
      if (g && frame < font->frameCount) font->paintFrame(g, frame, x, y, 0);
      x += frameAdvance(font, frame);
    }
    p += len;
  }
  // This is an absolute x that includes the starting x.
  font->textWidth = x;
}

// Anchor bits: 64 aligns right, 32 centres horizontally, 0x400 aligns bottom and 0x200 centres
// vertically. Only when one is set does it lay the text out in a fixed 240 by 320 box, with page
// limit 0, to get the width.
void drawAnchoredText(cGame& game, Graphics* g, ASprite** fonts, const char* chars, int32_t first, int32_t count,
                      int32_t x, int32_t y, int32_t anchor) {
  if (!fonts || game.text.layout.font >= L::kMaxFonts || !fonts[game.text.layout.font]) return;
  if (anchor & (64 | 32 | 0x400 | 0x200)) {
    const uint8_t font = game.text.layout.font, palette = game.text.layout.palette;
    // Layout uses up parameters and moves the cursors, so these are cleared before and after. Font
    // and palette are put back afterwards.
    game.text.layout.line = 0;
    game.text.layout.page = 0;
    game.text.layout.param = 0;
    layoutTextLines(game, fonts, chars, first, count, 240, 320, 0);
    const int32_t last = game.text.layout.lineCount > 0 ? game.text.layout.lineCount - 1 : 0;
    // Multi-line text is anchored by its last line's width.
    const int32_t width = game.text.layout.lines[last].width;
    game.text.layout.font = font;
    game.text.layout.palette = palette;
    game.text.layout.param = 0;
    game.text.layout.line = 0;
    game.text.layout.page = 0;
    // The layout buffer now holds this text, so the layoutString cache is dropped.
    game.text.layout.cacheKey = 0;
    if (anchor & 64)
      x -= width;
    else if (anchor & 32)
      x -= width >> 1;
    // The vertical anchor uses only the starting font's height.
    const int32_t lh = lineHeightOf(fonts[font]);
    if (anchor & 0x400)
      y -= lh;
    else if (anchor & 0x200)
      y -= lh >> 1;
  }
  drawTextRun(game, g, fonts, chars, first, count, x, y);
}

// Starts from the font's current palette with cleared cursors. A font index outside the table
// draws nothing.
void drawChars(cGame& game, Graphics* g, ASprite** fonts, const char* chars, int32_t first, int32_t count, int32_t font,
               int32_t x, int32_t y, int32_t anchor) {
  if (font < 0 || font >= L::kMaxFonts) return;
  game.text.layout.line = 0;
  game.text.layout.page = 0;
  game.text.layout.param = 0;
  game.text.layout.font = static_cast<uint8_t>(font);
  if (fonts && fonts[font]) game.text.layout.palette = static_cast<uint8_t>(fonts[font]->getCurrentPalette());
  drawAnchoredText(game, g, fonts, chars, first, count, x, y, anchor);
}

void drawCString(cGame& game, Graphics* g, ASprite** fonts, const char* text, int32_t font, int32_t x, int32_t y,
                 int32_t anchor) {
  // A null text draws nothing.
  if (text) drawChars(game, g, fonts, text, 0, static_cast<int32_t>(std::strlen(text)), font, x, y, anchor);
}

void drawString(cGame& game, Graphics* g, ASprite** fonts, int32_t id, int32_t font, int32_t x, int32_t y,
                int32_t anchor) {
  // Looks the text up in the string table by id.
  drawChars(game, g, fonts, getStringData(game, id), 0, getStringLength(game, id), font, x, y, anchor);
}

// ---- measuring

int32_t measureText(cGame& game, ASprite* font, const char* chars, int32_t first, int32_t count) {
  // Returns the width of the final line, less its trailing spacing. Each byte 10 resets x and adds
  // line height plus font spacing to the height kept in textHeight. Markup and the "\\n" escape
  // are measured as plain glyphs. For example, "AB" with advances of 6 and spacing 1 gives 11.
  if (!font || !chars) return 0;
  const uint8_t* t = reinterpret_cast<const uint8_t*>(chars);
  const int32_t spacing = spacingOf(font), lh = lineHeightOf(font);
  int32_t x = 0, height = lh;
  const int32_t end = first + count;
  for (int32_t p = first; p < end;) {
    int32_t len;
    const int32_t code = decodeChar(t, p, end, &len);
    if (code >= 33) {
      x += frameAdvance(font, glyphFrame(game, code));
    } else if (code == 32) {
      // Spaces use module 0's width here, not spaceAdvance.
      x += font->getModuleWidth(0) + spacing;
    } else if (code == 10) {
      x = 0;
      height += font->getFontSpacing() + lh;
    }
    p += len;
  }
  font->textHeight = height;
  return x - spacing;
}

int32_t getCharsWidth(cGame& game, ASprite* font, const char* chars, int32_t first, int32_t count) {
  return measureText(game, font, chars, first, count);
}
int32_t getCStringWidth(cGame& game, ASprite* font, const char* text) {
  return text ? measureText(game, font, text, 0, static_cast<int32_t>(std::strlen(text))) : 0;
}
int32_t getStringWidth(cGame& game, ASprite* font, int32_t id) {
  return measureText(game, font, getStringData(game, id), 0, getStringLength(game, id));
}
// Gives the height left by the last measureText call on this font.
int32_t getMeasuredTextHeight(const cGame& /*game*/, ASprite* font) { return font ? font->textHeight : 0; }

// ---- layout

void resetLayout(cGame& game, ASprite** fonts, int32_t font) {
  game.text.layout.line = 0;
  game.text.layout.page = 0;
  game.text.layout.param = 0;
  game.text.layout.lineCount = 0;
  game.text.layout.pageCount = 0;
  if (font >= 0 && font < L::kMaxFonts) game.text.layout.font = static_cast<uint8_t>(font);
  ASprite* f = fonts ? fonts[game.text.layout.font] : nullptr;
  game.text.layout.palette = f ? static_cast<uint8_t>(f->getCurrentPalette()) : 0;
  game.text.layout.lineSpacing = f ? f->getFontSpacing() : 0;
}

// Splits chars into lines no wider than w and groups them into pages no taller than h. Each page
// stores its start, first line, height and widest line, plus the font, palette and parameter
// cursor at its start, so it can be drawn on its own. Scanning stops once a line lands on a page
// past pageLimit. Returns the offset reached.
int32_t layoutTextLines(cGame& game, ASprite** fonts, const char* chars, int32_t first, int32_t count, int32_t w,
                        int32_t h, int32_t pageLimit) {
  TextLayoutData& l = game.text.layout;
  if (!fonts || !chars || l.font >= L::kMaxFonts || !fonts[l.font]) {
    l.lineCount = l.pageCount = 0;
    return first;
  }
  // Keeps the sentinel entry after the last page inside the table.
  if (pageLimit >= L::kMaxPages) pageLimit = L::kMaxPages - 1;
  const uint8_t* t = reinterpret_cast<const uint8_t*>(chars);
  const int32_t end = first + (count > 0 ? count : 0);
  auto heightOf = [&](int32_t f) { return f < L::kMaxFonts ? lineHeightOf(fonts[f]) : 0; };
  auto cur = [&]() { return fonts[l.font]; };

  l.line = 0;
  l.page = 0;
  l.lineCount = 0;
  l.pages[0] = {first, 0, 0, 0, l.font, l.palette, l.param};
  // Until closed, a line runs to the end of the text.
  l.lines[0] = {end, end, 0, l.font};
  // This is the state at the start of the current line. A page that begins with this line copies
  // it.
  int32_t lineStartFont = l.font, lineStartPalette = l.palette, lineStartParam = l.param;
  int32_t width = 0, lh = heightOf(l.font);
  // Remembers the last space: its offset, the width before it, the line font and the parameter
  // cursor, so an overflowing line can back up to it.
  int32_t wrap = -1, wrapWidth = 0, wrapFont = 0, wrapParam = 0;
  bool stopped = false;

  // Ends the current line at `at`; the next one starts at `next`.
  auto endLine = [&](int32_t at, int32_t next) {
    // Page growth: the first line sets the height, and later lines add lineSpacing plus lh while
    // the total stays within h. Otherwise the line opens a new page. For example, with h 40, lh 12
    // and spacing 2, heights run 12, 26, 40, and the fourth line starts a page at 12.
    L::Line& line = l.lines[l.line];
    line.end = at;
    line.next = next;
    line.width = width - spacingOf(cur());
    L::Page& page = l.pages[l.page];
    if (page.firstLine == l.line) {
      page.height = lh;
      page.widest = line.width;
    } else if (page.height + l.lineSpacing + lh <= h) {
      page.height += l.lineSpacing + lh;
      if (line.width > page.widest) page.widest = line.width;
    } else if (l.page + 1 < L::kMaxPages + 1) {
      // The new page starts where the previous line said the next one begins.
      const int32_t start = l.line > 0 ? l.lines[l.line - 1].next : first;
      ++l.page;
      l.pages[l.page] = {start, l.line, lh, line.width, lineStartFont, lineStartPalette, lineStartParam};
    }
    l.lineCount = l.line + 1;
    // lineCount already includes this line when the page limit or a full line table stops the
    // scan.
    if (l.page > pageLimit || l.line + 1 >= L::kMaxLines) {
      stopped = true;
      return;
    }
    ++l.line;
    l.lines[l.line] = {end, end, 0, l.font};
    width = 0;
    wrap = -1;
    lh = heightOf(l.font);
    lineStartFont = l.font;
    lineStartPalette = l.palette;
    lineStartParam = l.param;
  };

  int32_t p = first;
  while (p < end && !stopped) {
    int32_t len;
    const int32_t code = decodeChar(t, p, end, &len);
    bool glyphLike = false;
    // The wrap point is saved before the space's width is added, so a wrapped line excludes it.
    if (code == 32) {
      wrap = p;
      wrapWidth = width;
      wrapFont = l.lines[l.line].font;
      wrapParam = l.param;
      width += spaceAdvance(cur());
    } else if (code == 10) {
      endLine(p, p + 1);
      p += 1;
      continue;
    } else if (code == '\\' && p + 1 < end && t[p + 1] == 'n') {
      endLine(p, p + 2);
      p += 2;
      continue;
    } else if (code == '%') {
      Markup m = parseMarkup(t, p, end);
      len = m.length;
      // Markup counts as a glyph, so markup that widens the line can force a wrap.
      glyphLike = true;
      const int32_t zero = frameAdvance(cur(), glyphFrame(game, '0'));
      // Any code with leading digits reserves that many '0' widths, which matches drawTextRun's
      // padding. A fixed-width %n is not measured further.
      if (m.digits > 0) width += m.digits * zero;
      if (m.letter == 'n') {
        const int32_t v = nextParam(l);
        if (m.digits < 0) {
          const int32_t n = formatNumber(game, v, 10, -1);
          for (int32_t i = 0; i < n; ++i)
            width += frameAdvance(cur(), glyphFrame(game, static_cast<uint8_t>(l.digits[i])));
        }
      } else if (m.letter == 'i') {
        // This keeps the parameter cursor in step with drawTextRun.
        if (!m.hasArgument) nextParam(l);
      } else if (m.letter == 'f') {
        if (m.argument < L::kMaxFonts && fonts[m.argument]) {
          l.font = static_cast<uint8_t>(m.argument);
          l.palette = 0;
          const int32_t nh = heightOf(l.font);
          // The line keeps the tallest font on it, and lh tracks that height.
          if (nh > heightOf(l.lines[l.line].font)) l.lines[l.line].font = l.font;
          lh = nh > lh ? nh : lh;
        }
      } else if (m.letter == 'p') {
        if (m.argument < cur()->paletteCount) l.palette = static_cast<uint8_t>(m.argument);
      } else if (m.letter == '%') {
        width += frameAdvance(cur(), glyphFrame(game, '%'));
      } else if (m.letter == 'j') {
        // A forced break ends the line and opens a page, of height 0 so far, just past the markup
        // and its separator.
        endLine(p, p + len);
        if (stopped) break;
        if (l.page + 1 <= L::kMaxPages) {
          ++l.page;
          l.pages[l.page] = {p + len, l.line, 0, 0, l.font, l.palette, l.param};
          if (l.page > pageLimit) stopped = true;
        }
        p += len;
        continue;
      }
    } else if (code >= 33) {
      width += frameAdvance(cur(), glyphFrame(game, code));
      glyphLike = true;
    }
    // On overflow the scan rewinds to the last space, ends the line there and resumes after it.
    // For example, with w 50, 8-wide letters and a 4-wide space, "AAAA BBBB" reaches 52 at the
    // second B. Width goes back to 32 and the line ends at offset 4. A word with no earlier space
    // just overflows.
    if (glyphLike && width > w && wrap >= 0) {
      width = wrapWidth;
      l.lines[l.line].font = wrapFont;
      l.param = static_cast<uint8_t>(wrapParam);
      const int32_t at = wrap;
      endLine(at, at + 1);
      p = at + 1;
      continue;
    }
    p += len;
  }
  if (!stopped) {
    // A text ending right after a break adds no empty line, unless no line exists yet.
    const int32_t lineStart = l.line > 0 ? l.lines[l.line - 1].next : first;
    if (lineStart < end || l.line == 0) {
      const int32_t limit = pageLimit;
      pageLimit = L::kMaxPages;  // closing the last line never stops
      endLine(end, end);
      pageLimit = limit;
      // endLine opened a fresh line, so the cursor goes back to the last real one.
      l.line = l.lineCount - 1;
    }
    // The entry after the last page starts at the end of the text.
    if (l.page + 1 <= L::kMaxPages) l.pages[l.page + 1] = {end, l.lineCount, 0, 0, l.font, l.palette, l.param};
  }
  // When the scan stopped early, p points inside the text.
  l.pageCount = l.page + 1;
  return p;
}

// Full layout from a reset state. Returns the page count.
int32_t layoutText(cGame& game, ASprite** fonts, const char* chars, int32_t first, int32_t count, int32_t font,
                   int32_t w, int32_t h) {
  resetLayout(game, fonts, font);
  layoutTextLines(game, fonts, chars, first, count, w, h, L::kMaxPages - 1);
  return game.text.layout.pageCount;
}

int32_t layoutString(cGame& game, ASprite** fonts, int32_t id, int32_t font, int32_t w, int32_t h) {
  // A matching nonzero id returns the stored count without a new layout. Only the id is compared,
  // not font, w or h, and id 0 is never reused.
  if (id != 0 && id == game.text.layout.cacheKey) return game.text.layout.pageCount;
  const int32_t pages = layoutText(game, fonts, getStringData(game, id), 0, getStringLength(game, id), font, w, h);
  game.text.layout.cacheKey = id;
  return pages;
}

// Lays the text out again up to page and draws only that page's lines. Returns true when page is
// the last one, or when nothing could be drawn. A palette of -1 keeps the current one. Flag 0x100
// keeps y at the top, 0x400 aligns to the bottom and otherwise the page is centred. Flags 64 and
// 32 align each line right or centre.
bool drawWrappedTextPage(cGame& game, Graphics* g, ASprite** fonts, int32_t palette, const char* chars, int32_t first,
                         int32_t count, int32_t x, int32_t y, int32_t w, int32_t h, int32_t page, int32_t flags) {
  TextLayoutData& l = game.text.layout;
  if (!fonts || !chars || l.font >= L::kMaxFonts || !fonts[l.font] || page < 0 || page >= L::kMaxPages) return true;
  const uint8_t savedFont = l.font, savedParam = l.param;
  if (palette >= 0 && palette < fonts[l.font]->paletteCount) fonts[l.font]->setCurrentPalette(palette);
  resetLayout(game, fonts, l.font);
  layoutTextLines(game, fonts, chars, first, count, w, h, page);
  const int32_t end = first + (count > 0 ? count : 0);
  // The page is past the end of the text, so nothing is drawn.
  if (page > l.page) {
    l.font = savedFont;
    l.param = savedParam;
    return true;
  }
  const L::Page& pg = l.pages[page];
  // With h 100 and a page 40 high, y moves down 30 when centred and 60 at the bottom.
  if (!(flags & 0x100)) y += (flags & 0x400) ? h - pg.height : (h - pg.height) / 2;
  // Starting from the page's saved font and cursor makes '%f' and '%n' come out as they did in
  // layout.
  l.font = static_cast<uint8_t>(pg.font);
  l.param = static_cast<uint8_t>(pg.param);
  // The last line sits just before the next page's first line, or is the text's final line.
  const int32_t lastLine = (page < l.page ? l.pages[page + 1].firstLine : l.lineCount) - 1;
  for (int32_t i = pg.firstLine; i <= lastLine && i < l.lineCount; ++i) {
    const L::Line& line = l.lines[i];
    // Later lines start at the previous line's next, skipping the break or the space.
    const int32_t start = i == pg.firstLine ? pg.start : l.lines[i - 1].next;
    int32_t lx = x;
    if (flags & 64)
      lx = x + w - line.width;
    else if (flags & 32)
      lx = x + (w - line.width) / 2;
    const int32_t tall = lineHeightOf(fonts[line.font]);
    if (line.end > start)
      drawTextRun(game, g, fonts, chars, start, line.end - start, lx, y + tall - lineHeightOf(fonts[l.font]));
    if (i < lastLine) y += l.lineSpacing + tall;
  }
  // The page is last when the next page entry starts at the end of the text.
  const bool last = page + 1 > l.page + 1 || l.pages[page + 1].start >= end;
  l.font = savedFont;
  l.param = savedParam;
  return last;
}

bool drawWrappedString(cGame& game, Graphics* g, ASprite** fonts, int32_t id, int32_t font, int32_t x, int32_t y,
                       int32_t w, int32_t h, int32_t page, int32_t flags) {
  // A font index outside the table returns true with nothing drawn.
  if (font < 0 || font >= L::kMaxFonts) return true;
  game.text.layout.font = static_cast<uint8_t>(font);
  // Tags the layout with id, so a later layoutString with this id reuses the page count this call
  // leaves behind.
  game.text.layout.cacheKey = id;
  return drawWrappedTextPage(game, g, fonts, -1, getStringData(game, id), 0, getStringLength(game, id), x, y, w, h,
                             page, flags);
}

int32_t getStringPageHeight(cGame& game, ASprite** fonts, int32_t id, int32_t font, int32_t w, int32_t h,
                            int32_t page) {
  if (page < 0 || page >= L::kMaxPages) return 0;
  // The cached layout is reused only when id matches and page was counted. Otherwise the whole
  // text is laid out again.
  if (id != game.text.layout.cacheKey || page >= game.text.layout.pageCount) {
    resetLayout(game, fonts, font);
    layoutTextLines(game, fonts, getStringData(game, id), 0, getStringLength(game, id), w, h, L::kMaxPages - 1);
    game.text.layout.cacheKey = id;
  }
  return page < game.text.layout.pageCount ? game.text.layout.pages[page].height : 0;
}

// Typewriter drawing: l.reveal is the byte offset drawn up to and persists between calls. Mode bit
// 1 sets it to the page start plus step, bit 2 to the page end and bit 4 grows the text upward
// from the middle. The result has bit 1 when the page is last and bit 2 when it is fully shown.
// Bad input, or a page past the end, returns 3.
int32_t drawTextReveal(cGame& game, Graphics* g, ASprite** fonts, const char* chars, int32_t first, int32_t count,
                       int32_t font, int32_t x, int32_t y, int32_t w, int32_t h, int32_t page, int32_t flags,
                       int32_t step, int32_t mode) {
  TextLayoutData& l = game.text.layout;
  if (!fonts || !chars || font < 0 || font >= L::kMaxFonts || !fonts[font] || page < 0 || page >= L::kMaxPages)
    return 3;
  l.font = static_cast<uint8_t>(font);
  resetLayout(game, fonts, font);
  layoutTextLines(game, fonts, chars, first, count, w, h, page);
  const int32_t end = first + (count > 0 ? count : 0);
  if (page > l.page) return 3;
  const L::Page& pg = l.pages[page];
  const int32_t lastLine = (page < l.page ? l.pages[page + 1].firstLine : l.lineCount) - 1;
  // The page end is the end of its last line, or its start when it has none.
  const int32_t pageEnd = lastLine >= pg.firstLine ? l.lines[lastLine].end : pg.start;
  if (mode & 1) l.reveal = pg.start + step;
  // When both bits are set, this later one wins.
  if (mode & 2) l.reveal = pageEnd;
  const int32_t centred = y + (h - pg.height) / 2;
  int32_t top = centred;
  if (mode & 4) {
    // With mode 4, each started line lifts the top by its height plus spacing, but never above
    // centre. With h 100, a page height of 60 and 20-high lines, the top starts at y + 50 and
    // moves to y + 30, then y + 10, which is raised to y + 20.
    top = y + pg.height / 2 + (h - pg.height) / 2;
    for (int32_t i = pg.firstLine; i <= lastLine; ++i) {
      const int32_t start = i == pg.firstLine ? pg.start : l.lines[i - 1].next;
      if (l.reveal >= start) top -= l.lineSpacing + lineHeightOf(fonts[l.lines[i].font]);
    }
    if (top < centred) top = centred;
  }
  l.font = static_cast<uint8_t>(pg.font);
  l.param = static_cast<uint8_t>(pg.param);
  // Layout does not set palettes on the fonts, so the page's starting palette is applied here.
  if (pg.palette < fonts[l.font]->paletteCount) fonts[l.font]->setCurrentPalette(pg.palette);
  int32_t ly = top;
  for (int32_t i = pg.firstLine; i <= lastLine; ++i) {
    const L::Line& line = l.lines[i];
    const int32_t start = i == pg.firstLine ? pg.start : l.lines[i - 1].next;
    // Lines that the reveal has not reached are left undrawn.
    if (l.reveal <= start) break;
    int32_t lx = x;
    if (flags & 64)
      lx = x + w - line.width;
    else if (flags & 32)
      lx = x + (w - line.width) / 2;
    // A line the reveal is still in is drawn only up to the reveal. The count is in bytes, so
    // markup and two-byte characters take several steps.
    const int32_t stop = l.reveal < line.end ? l.reveal : line.end;
    const int32_t tall = lineHeightOf(fonts[line.font]);
    if (stop > start)
      drawTextRun(game, g, fonts, chars, start, stop - start, lx, ly + tall - lineHeightOf(fonts[l.font]));
    ly += l.lineSpacing + tall;
  }
  int32_t result = 0;
  // The advance comes after drawing, so this frame shows the old value.
  l.reveal += step;
  if (l.reveal >= pageEnd) {
    l.reveal = pageEnd;
    result |= 2;
  }
  if (page + 1 > l.page + 1 || l.pages[page + 1].start >= end) result |= 1;
  // The caller's font comes back and the parameter cursor goes to 0.
  l.font = static_cast<uint8_t>(font);
  l.param = 0;
  return result;
}

int32_t drawStringReveal(cGame& game, Graphics* g, ASprite** fonts, int32_t id, int32_t font, int32_t x, int32_t y,
                         int32_t w, int32_t h, int32_t page, int32_t flags, int32_t step, int32_t mode) {
  // Tags the layout with id before drawing, as drawWrappedString does.
  game.text.layout.cacheKey = id;
  return drawTextReveal(game, g, fonts, getStringData(game, id), 0, getStringLength(game, id), font, x, y, w, h, page,
                        flags, step, mode);
}
void loadTextToBuffer(cGame& game, int32_t textId) { textBufferSetString(game, textId); }
// The language argument is ignored.
char* getStringCopy(cGame& game, int32_t id, int32_t /*language*/) { return getStringCopy(game, id); }

// Returns the id unchanged.
int32_t getLocalisedStringId(int32_t id) { return id; }
// Resets the string table to language 0.
void resetLanguage(cGame& game) { game.text.strings.language = 0; }
// Always the same fixed code.
const char* getLanguageCode() { return "EN"; }

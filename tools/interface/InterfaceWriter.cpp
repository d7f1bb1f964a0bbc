/*
 * Turns a line-based text description of one interface into a list of Element records, and turns
 * such lists back into bytes. compileInterface reads each line as an optional "[N]" index mark
 * followed by "pad N", "raw T x y p...", or an element type with key=value pairs. For a typed
 * element it starts from the defaults for that type, then applies values checked against the key
 * table from keysOf, using parseNumber for numbers. writeInterface packs each element with
 * bar::putRecord, and writeInterfaces places up to kInterfaceCount of those byte blocks into one
 * archive. interfaceNumberOf takes the interface number from a file name such as "056-shop.txt".
 */
#include "tools/interface/InterfaceWriter.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace interfacedata {

namespace f = interfaceformat;

namespace {

// Takes one optional sign, then an optional 0x prefix, and hands only the digits to strtol,
// negating the result afterwards. For example, "-0x10" gives base 16, digits "10", v = 16 and out
// = -16. The word fails on trailing characters or when strtol overflows (errno set). It also fails
// when the result lies outside lo..hi, both ends inclusive.
bool parseNumber(const std::string& word, long lo, long hi, long& out) {
  const char* s = word.c_str();
  const bool negative = *s == '-';
  if (*s == '-' || *s == '+') ++s;
  int base = 10;
  if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s += 2;
  }
  // strtol would accept a second sign or leading blanks itself, so "--5", "0x-5" and a bare "0x"
  // are rejected here.
  if (*s == '\0' || *s == '-' || *s == '+' || *s == ' ') return false;
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(s, &end, base);
  if (errno != 0 || *end != '\0') return false;
  out = negative ? -v : v;
  return out >= lo && out <= hi;
}

// A key of an element line: the parameter it sets (-1 x, -2 y), the range of
// its numbers and the names it accepts.
struct Name {
  // A word that may stand instead of a number; its value is stored as it is, without the lo..hi
  // range check.
  const char* word;
  long value;
};
// param indexes Element::params. lo and hi bound a numeric value inclusively. names lists the
// words that are accepted instead of a number.
struct Key {
  const char* name;
  int param;
  long lo, hi;
  std::vector<Name> names;
};

// The int16_t range, so every value that passes a check with these bounds keeps its value through
// static_cast<int16_t>.
constexpr long kMin = -32768, kMax = 32767;

// The tables are built once and shared. An unknown type gets the empty table, so each of its keys
// is reported as unknown. The order of entries also sets which missing required key is reported
// first.
const std::vector<Key>& keysOf(int type) {
  static const std::vector<Key> sprite = {
      {"bank", f::kSpriteBank, 0, 149, {}},
      {"frame", f::kSpriteFrame, kMin, kMax, {{"hold", f::kFrameOnceHold}, {"vanish", f::kFrameOnceVanish}}},
      {"anim", f::kSpriteAnim, -1, 255, {{"none", -1}}},
      {"visible", f::kSpriteVisible, 0, 1, {}},
      {"layer", f::kSpriteLayer, 0, 1, {{"front", 0}, {"back", 1}}},
      {"dx", f::kSpriteDx, kMin, kMax, {}},
      {"dy", f::kSpriteDy, kMin, kMax, {}},
      {"delay", f::kSpriteDelay, 0, kMax, {}},
      {"duration", f::kSpriteDuration, -1, kMax, {{"auto", -1}}},
      {"timer", f::kSpriteTimer, 0, kMax, {}},
      {"palette", f::kSpritePalette, 0, 255, {}},
  };
  static const std::vector<Key> text = {
      {"width", f::kTextWidth, 0, kMax, {}},
      {"height", f::kTextHeight, 0, kMax, {}},
      {"valign", f::kTextVAlign, 0, 2, {{"top", 0}, {"middle", 1}, {"bottom", 2}}},
      {"halign", f::kTextHAlign, 0, 2, {{"left", 0}, {"centre", 1}, {"right", 2}}},
      {"font", f::kTextFont, 0, 7, {}},
      {"p5", f::kTextUnused, kMin, kMax, {}},
      {"palette", f::kTextPalette, 0, 255, {}},
      {"dx", f::kTextDx, kMin, kMax, {}},
      {"dy", f::kTextDy, kMin, kMax, {}},
      {"delay", f::kTextDelay, 0, kMax, {}},
      {"duration", f::kTextDuration, -1, kMax, {{"auto", -1}}},
      {"timer", f::kTextTimer, 0, kMax, {}},
  };
  static const std::vector<Key> rect = {
      {"width", f::kRectWidth, 0, kMax, {}},  {"height", f::kRectHeight, 0, kMax, {}},
      {"alpha", f::kRectAlpha, 0, 255, {}},   {"red", f::kRectRed, 0, 255, {}},
      {"green", f::kRectGreen, 0, 255, {}},   {"blue", f::kRectBlue, 0, 255, {}},
      {"visible", f::kRectVisible, 0, 1, {}}, {"layer", f::kRectLayer, 0, 1, {{"front", 0}, {"back", 1}}},
  };
  static const std::vector<Key> panel = {
      {"parallax", f::kPanelParallax, 0, 1, {}},
      {"seats", f::kPanelSeats, 0, 1, {}},
      {"shade", f::kPanelShade, 0, 255, {}},
      {"plain", f::kPanelPlain, 0, 1, {}},
  };
  static const std::vector<Key> none;
  switch (type) {
    case f::kSprite:
      return sprite;
    case f::kText:
      return text;
    case f::kRect:
      return rect;
    case f::kPanel:
      return panel;
    default:
      return none;
  }
}

// Keys that must be given.
bool isRequired(int type, const std::string& key) {
  // Panels have no required keys. The check is only reached for keys that appear in the type's
  // table.
  if (type == f::kSprite) return key == "bank";
  if (type == f::kText || type == f::kRect) return key == "width" || key == "height";
  return false;
}

// Returns -1 for any other word. "pad" and "raw" are handled before this lookup.
int typeOf(const std::string& word) {
  if (word == "sprite") return f::kSprite;
  if (word == "text") return f::kText;
  if (word == "rect") return f::kRect;
  if (word == "panel") return f::kPanel;
  return -1;
}

// params gets f::paramsRead(type) zeros. The only non-zero defaults are set below: for sprites no
// animation (-1), visible, and automatic duration (-1); for text, automatic duration; for rects,
// alpha 255 and visible.
Element defaults(int type) {
  Element e;
  e.type = static_cast<uint8_t>(type);
  e.params.assign(static_cast<size_t>(f::paramsRead(type)), 0);
  if (type == f::kSprite) {
    e.params[f::kSpriteAnim] = -1;
    e.params[f::kSpriteVisible] = 1;
    e.params[f::kSpriteDuration] = -1;
  } else if (type == f::kText) {
    e.params[f::kTextDuration] = -1;
  } else if (type == f::kRect) {
    e.params[f::kRectAlpha] = 255;
    e.params[f::kRectVisible] = 1;
  }
  return e;
}

// Formats an index for error messages, e.g. 4 gives "[4]".
std::string mark(long n) {
  std::string s(1, '[');
  s += std::to_string(n);
  s += ']';
  return s;
}

// "[N]" -> N; false when the word is not of that form.
bool indexMark(const std::string& word, long& n) {
  // "[]" is too short. The inside goes through parseNumber with 0..65535, so "[0x10]" gives 16 and
  // "[+3]" gives 3, while "[-1]" is not a mark.
  if (word.size() < 3 || word.front() != '[' || word.back() != ']') return false;
  return parseNumber(word.substr(1, word.size() - 2), 0, 65535, n);
}

}  // namespace

// On the first record putRecord refuses, the whole result is empty and *ok is false. An empty
// interface also gives an empty vector but sets *ok true, so only ok tells the two cases apart.
std::vector<uint8_t> writeInterface(const Interface& elements, bool* ok) {
  std::vector<uint8_t> out;
  for (const Element& e : elements) {
    if (!bar::putRecord(out, e.type, e.x, e.y, e.params)) {
      if (ok) *ok = false;
      return {};
    }
  }
  if (ok) *ok = true;
  return out;
}

std::vector<uint8_t> writeInterfaces(const std::vector<Interface>& interfaces) {
  // More lists than slots fails outright. Otherwise the archive always has kInterfaceCount
  // entries, and slots past the given lists stay default-constructed.
  if (interfaces.size() > static_cast<size_t>(kInterfaceCount)) return {};
  std::vector<bar::Entry> entries(static_cast<size_t>(kInterfaceCount));
  for (size_t i = 0; i < interfaces.size(); ++i) {
    bool ok = false;
    entries[i] = writeInterface(interfaces[i], &ok);
    // One failing interface discards the whole archive.
    if (!ok) return {};
  }
  return bar::writeArchive(entries);
}

// An invisible sprite with duration 0, used by "pad" to fill skipped slots.
Element placeholder() {
  Element e = defaults(f::kSprite);
  e.params[f::kSpriteVisible] = 0;
  e.params[f::kSpriteDuration] = 0;
  return e;
}
Element defaultSprite() { return defaults(f::kSprite); }
Element defaultText() { return defaults(f::kText); }
Element defaultRect() { return defaults(f::kRect); }
Element defaultPanel() { return defaults(f::kPanel); }

bool compileInterface(const std::string& source, Interface& out, std::string* error) {
  // Cleared first, so after a failure out holds the elements from the lines before the failing
  // one.
  out.clear();
  std::istringstream in(source);
  std::string line;
  int lineNo = 0;
  // Returns false so each caller can "return fail(...)". The message names the current line
  // number.
  auto fail = [&](const std::string& why) {
    if (error) *error = "line " + std::to_string(lineNo) + ": " + why;
    return false;
  };
  long expected = -1;  // index asserted by a "[N]" for the next element
  // An asserted index must equal the element's position. For example, "[2] sprite bank=0" passes
  // only when two elements already exist; after that the assertion is consumed.
  auto add = [&](Element e) {
    if (expected >= 0 && static_cast<size_t>(expected) != out.size())
      return fail(mark(expected) + " asserted, but this is element " + std::to_string(out.size()));
    expected = -1;
    out.push_back(std::move(e));
    return true;
  };
  while (std::getline(in, line)) {
    ++lineNo;
    const size_t hash = line.find('#');
    // '#' starts a comment anywhere on the line, even in the middle of a word.
    if (hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty()) continue;
    size_t at = 0;
    long index = 0;
    // A mark alone on a line applies to the next element line, which may come after blank or
    // comment lines.
    if (indexMark(w[0], index)) {
      // A pending mark from an earlier line plus a new one is an error.
      if (expected >= 0) return fail("two index marks for one element");
      expected = index;
      at = 1;
      if (w.size() == 1) continue;
    } else if (w[0].front() == '[') {
      return fail("bad index mark \"" + w[0] + "\"");
    }
    // Rejects a second mark on the same line, as in "[1] [2] sprite".
    if (indexMark(w[at], index) || (at == 0 && expected >= 0 && w[at].front() == '['))
      return fail("two index marks for one element");
    const std::string& verb = w[at];
    // "pad N" grows the list with placeholders until it holds N elements. With 3 elements, "pad 5"
    // adds two. When N equals the current size nothing is added, and a smaller N fails.
    if (verb == "pad") {
      long n = 0;
      if (w.size() != at + 2 || !parseNumber(w[at + 1], 0, 65535, n)) return fail("expected \"pad N\"");
      if (expected >= 0) return fail("an index mark cannot stand before pad");
      if (static_cast<size_t>(n) < out.size())
        return fail("pad " + std::to_string(n) + " but " + std::to_string(out.size()) + " elements already");
      while (out.size() < static_cast<size_t>(n)) out.push_back(placeholder());
      continue;
    }
    // "raw T x y p..." bypasses the key tables and defaults. It gives the type (0..255), x, y and
    // up to 255 parameters, each within int16 range, and it still honours an index mark through
    // add.
    if (verb == "raw") {
      if (w.size() < at + 4) return fail("expected \"raw T x y [p...]\"");
      if (w.size() - (at + 4) > 255) return fail("more than 255 parameters");
      Element e;
      long v = 0;
      if (!parseNumber(w[at + 1], 0, 255, v)) return fail("bad type \"" + w[at + 1] + "\"");
      e.type = static_cast<uint8_t>(v);
      for (size_t i = at + 2; i < w.size(); ++i) {
        if (!parseNumber(w[i], kMin, kMax, v)) return fail("bad number \"" + w[i] + "\"");
        if (i == at + 2)
          e.x = static_cast<int16_t>(v);
        else if (i == at + 3)
          e.y = static_cast<int16_t>(v);
        else
          e.params.push_back(static_cast<int16_t>(v));
      }
      if (!add(std::move(e))) return false;
      continue;
    }
    const int type = typeOf(verb);
    if (type < 0) return fail("unknown element type \"" + verb + "\"");
    Element e = defaults(type);
    const std::vector<Key>& keys = keysOf(type);
    // Records every key seen, including x and y, so that repeats fail and the required-key check
    // can run.
    std::vector<std::string> given;
    for (size_t i = at + 1; i < w.size(); ++i) {
      const size_t eq = w[i].find('=');
      // A token without '=' or starting with '=' is rejected. An empty value such as "bank=" fails
      // later, because it matches no name and parseNumber refuses an empty string.
      if (eq == std::string::npos || eq == 0) return fail("expected key=value, got \"" + w[i] + "\"");
      const std::string key = w[i].substr(0, eq), value = w[i].substr(eq + 1);
      for (const std::string& g : given)
        if (g == key) return fail("\"" + key + "\" given twice");
      given.push_back(key);
      long v = 0;
      // x and y are accepted for every type and are stored in the element's own fields, not in
      // params.
      if (key == "x" || key == "y") {
        if (!parseNumber(value, kMin, kMax, v)) return fail("bad number \"" + value + "\" for " + key);
        (key == "x" ? e.x : e.y) = static_cast<int16_t>(v);
        continue;
      }
      const Key* k = nullptr;
      for (const Key& c : keys)
        if (key == c.name) k = &c;
      if (!k) return fail("unknown key \"" + key + "\" for " + verb);
      bool named = false;
      // Names are tried before numbers. For example, "valign=middle" stores 1, while "valign=3"
      // fails with "(0 to 2)".
      for (const Name& n : k->names)
        if (value == n.word) {
          v = n.value;
          named = true;
        }
      if (!named && !parseNumber(value, k->lo, k->hi, v))
        return fail("bad value \"" + value + "\" for " + key + " (" + std::to_string(k->lo) + " to " +
                    std::to_string(k->hi) + ")");
      e.params[static_cast<size_t>(k->param)] = static_cast<int16_t>(v);
    }
    // Runs after all pairs, in table order. For example, "text height=10" fails with "text needs
    // width=".
    for (const Key& k : keys) {
      if (!isRequired(type, k.name)) continue;
      bool found = false;
      for (const std::string& g : given) found = found || g == k.name;
      if (!found) return fail(verb + " needs " + k.name + "=");
    }
    if (!add(std::move(e))) return false;
  }
  // A mark on the last lines with no element after it fails.
  if (expected >= 0) return fail(mark(expected) + " asserted at the end, with no element");
  return true;
}

// Takes the part after the last '/'. It requires at least 9 characters, three digits, a '-' and a
// ".txt" ending, as in "056-x.txt". For example, "ui/056-shop.txt" gives 56. A value of
// kInterfaceCount or more gives -1.
int interfaceNumberOf(const std::string& fileName) {
  const size_t slash = fileName.find_last_of('/');
  const std::string base = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
  if (base.size() < 9 || base[3] != '-' || base.compare(base.size() - 4, 4, ".txt") != 0) return -1;
  int n = 0;
  for (int i = 0; i < 3; ++i) {
    if (base[static_cast<size_t>(i)] < '0' || base[static_cast<size_t>(i)] > '9') return -1;
    n = n * 10 + (base[static_cast<size_t>(i)] - '0');
  }
  return n < kInterfaceCount ? n : -1;
}

}  // namespace interfacedata

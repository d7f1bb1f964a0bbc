// A block font for text tests: frame 0 the 5-wide space, every other frame a
// 5x10 block (colour index 1: white in palette 0, red in 1, green in 2); no
// spacing, so every glyph advances 5 pixels. Glyphs: digits, '-', '%', 'a'-'z'.
#pragma once

#include <memory>

#include "zul/2d/ASprite.h"

class cGame;

std::unique_ptr<ASprite> makeBlockFont(cGame& game);

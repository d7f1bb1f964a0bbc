#pragma once

#include <cstdint>

class cGame;
class Graphics;

// The maker's logo (10): the first frame starts its animation and clock.
void enterLogo(cGame& game);
void updateLogo(cGame& game);
void paintLogo(cGame& game, Graphics* g);

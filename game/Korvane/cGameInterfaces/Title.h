/*
 * Declares the title screen's enter, update and paint steps.
 */
#pragma once

#include <cstdint>

class cGame;
class Graphics;

void enterTitle(cGame& game);
void updateTitle(cGame& game);
void paintTitle(cGame& game, Graphics* g);

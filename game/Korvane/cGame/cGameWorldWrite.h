// The physics world's one writable door. The game hands every topic and
// screen the world read-only (cGame::world); the pool kit opens it here to
// run the world's operations and to hand it to the rules and the opponent.
// The screens change the world through the kit's functions. The include
// check (cmake/Layers.txt) keeps this header to the kit's files that change
// the world and cGame.cpp, which owns it.
#pragma once

class cGame;
class PhysicsWorld;

class WorldWrite {
 public:
  static PhysicsWorld& world(cGame& game);
};

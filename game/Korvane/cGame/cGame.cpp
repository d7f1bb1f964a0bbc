// Game object: construction, init, the frame step, suspend and resume,
// destruction.
#include "game/Korvane/cGame/cGame.h"

#include <cstring>

#include "game/Korvane/PhysicalObject/PhysicsWorld.h"
#include "game/Korvane/PhysicalObject/Random.h"
#include "game/Korvane/PhysicalObject/TableLayout.h"
#include "game/Korvane/cGame/KeyState.h"
#include "game/Korvane/cGame/MenuList.h"
#include "game/Korvane/cGame/MessageQueue.h"
#include "game/Korvane/cGame/cGameAchievements.h"
#include "game/Korvane/cGame/cGameBallView.h"
#include "game/Korvane/cGame/cGameCareer.h"
#include "game/Korvane/cGame/cGameCareerWrite.h"
#include "game/Korvane/cGame/cGameChallenge.h"
#include "game/Korvane/cGame/cGameDataIds.h"
#include "game/Korvane/cGame/cGameEffects.h"
#include "game/Korvane/cGame/cGameEngine.h"
#include "game/Korvane/cGame/cGameFrontEnd.h"
#include "game/Korvane/cGame/cGameInterfaces.h"
#include "game/Korvane/cGame/cGameLoading.h"
#include "game/Korvane/cGame/cGameMessages.h"
#include "game/Korvane/cGame/cGamePool.h"
#include "game/Korvane/cGame/cGamePoolHooks.h"
#include "game/Korvane/cGame/cGameResources.h"
#include "game/Korvane/cGame/cGameScreens.h"
#include "game/Korvane/cGame/cGameSound.h"
#include "game/Korvane/cGame/cGameStateMachine.h"
#include "game/Korvane/cGame/cGameStates.h"
#include "game/Korvane/cGame/cGameStylus.h"
#include "game/Korvane/cGame/cGameTable.h"
#include "game/Korvane/cGame/cGameText.h"
#include "game/Korvane/cGame/cGameTutorial.h"
#include "game/Korvane/cGame/cGameWorldWrite.h"
#include "game/Korvane/cGamePlay/MatchSetup.h"
#include "game/Korvane/cGamePlay/Opponent.h"
#include "game/Korvane/cGamePlay/RuleState.h"
#include "game/Korvane/cGamePlay/Tournament.h"
#include "korvane/gl.h"
#include "platform/brew/ApplicationImpl.h"
#include "platform/brew/GameHost.h"
#include "zul/2d/MutableImage.h"
#include "zul/memory/StackMemoryPool.h"

// The topics' records, made and freed with the game.
struct cGame::Records {
  // The game's reference members are bound only after this whole struct is built, so the game
  // handed to poolHooks has none of them bound yet.
  explicit Records(cGame& game) : poolHooks(game) {}
  FrameClock frame;
  StateMachine states;
  EngineServices engine;
  DataFiles files;
  KeyState keys;
  Effects effects;
  TextState text;
  InterfaceSet interfaces;
  FrontEndState frontEnd;
  MenuList menu;
  MessageQueue messages;
  DialogBox dialog;
  StylusState stylus;
  SoundState sound;
  LoadingState loading;
  MatchSetup match;
  TurnFlow turn;
  PhysicsWorld world;
  TableLayout tableLayout;
  RuleState rules;
  cGamePoolHooks poolHooks;
  OpponentState opponent;
  TableView table;
  BallView ballView;
  ChallengeState challenges;
  TutorialState tutorial;
  CareerRecord career;
  AchievementNotices notices;
  Tournament tournament;
};

// The screen records are made first and passed to the private constructor, which binds its screen
// references into them.
cGame::cGame(MutableImage* image) : cGame(image, makeScreenRecords()) {}

// records is declared before the references in cGame.h, so it exists by the time each reference
// binds to one of its members; screenRecords takes over ownership of screens.owned.
cGame::cGame(MutableImage* image, const MadeScreenRecords& screens)
    : GameBase(image),
      records(std::make_unique<Records>(*this)),
      frame(records->frame),
      states(records->states),
      frontEndScreens(&k_frontEndScreens),
      inGameScreens(&k_inGameScreens),
      engine(records->engine),
      files(records->files),
      keys(records->keys),
      effects(records->effects),
      text(records->text),
      interfaces(records->interfaces),
      frontEnd(records->frontEnd),
      menu(records->menu),
      messages(records->messages),
      dialog(records->dialog),
      stylus(records->stylus),
      sound(records->sound),
      loading(records->loading),
      match(records->match),
      turn(records->turn),
      world(records->world),
      tableLayout(records->tableLayout),
      rules(records->rules),
      poolHooks(records->poolHooks),
      opponent(records->opponent),
      table(records->table),
      ballView(records->ballView),
      challenges(records->challenges),
      tutorial(records->tutorial),
      career(records->career),
      notices(records->notices),
      tournament(records->tournament),
      screenRecords(screens.owned),
      mainMenu(screens.mainMenu),
      question(screens.question),
      shop(screens.shop),
      help(screens.help),
      achievementScreens(screens.achievementScreens),
      setup(screens.setup),
      pub(screens.pub),
      tournaments(screens.tournaments),
      inGameMenus(screens.inGameMenus),
      matchResult(screens.matchResult) {
  engine.spriteServices.decodeBuffer = engine.decodeBuffer;
  engine.spriteServices.sharedRect = engine.sharedRect;
  // The screen and the back buffer are drawn through the same graphics.
  engine.spriteServices.screenGraphics = getGraphics();
  engine.spriteServices.backBufferGraphics = getGraphics();
  // These three registrations are global. The destructor clears each one only while it still
  // points at this game.
  setSpriteServices(&engine.spriteServices);
  engine.gl3dServices.resourceManager = &engine.resources;
  engine.gl3dServices.renderer = &engine.renderer;
  engine.gl3dServices.backBufferData = getBackBufferData;
  setGL3DServices(&engine.gl3dServices);
  setStackMemoryPool(&engine.renderer.getScratchPool());
}

// Through the friend writers these two records are reached mutably, while the game's own
// references to them are const.
CareerRecord& CareerWrite::record(cGame& game) { return game.records->career; }
PhysicsWorld& WorldWrite::world(cGame& game) { return game.records->world; }

cGame::~cGame() {
  // A registration since replaced by someone else is left in place.
  if (getSpriteServices() == &engine.spriteServices) setSpriteServices(nullptr);
  // Deletes the Random made by init.
  delete engine.random;
  engine.random = nullptr;
  releaseGameObjects(*this);
  freeSprites(*this);
  releaseDataFiles(*this);
  clearAchievementNotices(*this);
  freeInterfaces(*this);
  releaseBallViewData(*this);
  delete ballView.renderImage;
  ballView.renderImage = nullptr;
  // Textures go back while the resource manager is still there.
  if (getGL3DServices() == &engine.gl3dServices) engine.renderer.getTextures().releaseAll();
  if (getGL3DServices() == &engine.gl3dServices) setGL3DServices(nullptr);
  // The same rule as above applies to the scratch pool.
  if (getStackMemoryPool() == &engine.renderer.getScratchPool()) setStackMemoryPool(nullptr);
}

void cGame::init() {
  // Touch group: flags, remembered points and the last tap.
  pointerX = pointerY = -1;
  releaseX = releaseY = -1;
  dragRefX = dragRefY = 0;
  pressY = 0;
  lastTapX = lastTapY = 0;
  lastTapTime = 0;
  powerPull = swipeLeft = swipeRight = swipeThird = swipeFourth = 0;
  doubleTap = exitCornerTouched = pointerReleased = 0;
  pressPointX = pressPointY = -1;
  pressUnmapped = 0;

  std::memset(engine.version, 0, sizeof engine.version);
  // The five bytes carry no terminator, so the zero fill above keeps the text ended.
  std::memcpy(engine.version, "1.0.5", 5);

  loadResourceIndex(*this);

  std::memset(engine.textBuffer, 0, sizeof engine.textBuffer);
  std::memset(engine.rowBuffer, 0, sizeof engine.rowBuffer);

  // Deleting first lets init run again without leaking. Seeding from the tick count makes each
  // run's sequence differ.
  delete engine.random;
  engine.random = new Random();
  engine.random->setSeed(host().tickCount());

  // 25 ms stands in as the frame length until the first update measures a real one.
  frame.frameTime = 25;
  interfaces.interfaceAnimations = 1;
  frontEnd.secondBufferOn = 0;
  resetEffects(*this);

  // The first frame is measured from here, not from system start.
  frame.gameClock = host().tickCount();
  // Starting lastTick at the same tick makes the first measured dt run from here.
  frame.lastTick = frame.gameClock;

  // The machine is zeroed before k_stateStart is entered, so that entry starts from k_stateNone.
  states.gameState = k_stateNone;
  states.subState = 0;
  states.stateSpare = 0;
  states.previousState = 0;
  states.inGame = 0;
  states.stateEntryTime = 0;
  frontEnd.lastSlideX = frontEnd.lastSlideY = 0;
  setState(k_stateStart);

  createGameObjects(*this);

  // Both are reset to their defaults; the dialog's life of -1 means it is closed.
  messages = {};
  dialog = {};

  states.stackDepth = 0;
  menu = MenuList();
  this->menu.savedSelection = 0;
  // -1 and null mean no interface is current.
  interfaces.currentElements = nullptr;
  interfaces.currentElementCount = 0;
  interfaces.currentInterface = -1;
  resetBallView(*this);
}

// The resource pack's index, read by init.
void loadResourceIndex(cGame& game) { game.engine.resources.loadIndex(); }

void cGame::update(Graphics* /*graphics*/) {
  // The argument is ignored, and the game's own graphics are used instead.
  Graphics* graphics = getGraphics();
  // While waitCounter is positive a frame updates but does not paint, and the first redraw counter
  // stays as it is.
  if (frame.waitCounter > 0) frame.waitCounter -= 1;
  frame.gameClock = host().tickCount();
  keys.update();
  updateCurrentState();
  if (frame.waitCounter <= 0) {
    paintCurrentState(graphics);
    if (states.redrawCounters[0] > 0) states.redrawCounters[0] -= 1;
  }
  uint32_t now = host().tickCount();
  // The unsigned difference still holds across a tick wrap; only a gap of 2^31 or more comes out
  // negative and is clamped. For example, lastTick 1000 and now 1040 give a frameTime of 40 for
  // the next frame.
  int32_t dt = static_cast<int32_t>(now - frame.lastTick);
  if (dt < 0) dt = 0;
  frame.lastTick = now;
  frame.frameTime = dt;
  frame.gameClock += static_cast<uint32_t>(dt);
}

void setViewport3D(cGame& game, int32_t x, int32_t y, int32_t aspectW, int32_t aspectH) {
  // The view rectangle and the GL viewport are both fixed at 56 by 104.
  setViewRect(game, x, y, 56, 104);
  glViewport(0, 0, 56, 104);
  game.ballView.camera.setProjection(0xF0000, q14Div(aspectW, aspectH), 163, 0x640000);
  game.ballView.camera.setAspect(game.ballView.viewRect[2], game.ballView.viewRect[3]);
  game.ballView.camera.update();
  game.ballView.viewDistance3D = 0x78000;
}

void lookAt3D(cGame& game, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6) {
  // The second and third coordinates swap places, and the second one is negated into z.
  game.ballView.camera.position = Vector3(a1, a3, wrapNeg(a2));
  game.ballView.camera.angles = Vector3(a5, wrapSub(a4, 0x168000), a6);
  game.ballView.camera.applyView();
  // The view is applied before the renderer takes the camera.
  game.engine.renderer.setCamera(&game.ballView.camera);
}

// Events are only queued here; keys.update latches them once per frame.
void cGame::keyPressed(int32_t keyIndex) { keys.onKeyDown(keyIndex); }
void cGame::keyReleased(int32_t keyIndex) { keys.onKeyUp(keyIndex); }

void cGame::suspend(int32_t /*value*/) {
  // A repeated suspend does nothing, so sounds are stopped only once.
  if (frame.suspended) return;
  stopAllSounds();
  frame.suspended = 1;
}

void cGame::resume(int32_t /*value*/) {
  if (!frame.suspended) return;
  // What resume does is chosen by the current screen's resume entry.
  switch (currentScreen(*this).resume) {
    case ScreenResume::InGameMenu:
      // The in-game menu opens only when no menus are over the match, no message is queued and the
      // match is not on hold.
      if (!frontEnd.menusOverMatch && !isMessageQueued(*this) && !isMatchOnHold(*this)) enterIGM(*this);
      break;
    case ScreenResume::AnswerNo:
      menu.selection = 1;
      break;
    case ScreenResume::TitleMusic:
      playMusic(*this, k_musicTitle);
      break;
    case ScreenResume::AsItWas:
      break;
  }
  // Keys are locked for five frames, and every key but the held mask is dropped.
  keys.lock(5);
  frame.gameClock = host().tickCount();
  // The clock restarts here, so the suspended time does not count as the next frame's dt.
  frame.lastTick = frame.gameClock;
  // Five painted frames count down redrawCounters[0] in update.
  states.redrawCounters[0] = states.redrawCounters[1] = 5;
  frame.suspended = 0;
}

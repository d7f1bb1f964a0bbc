// The game object: an index of the game's topics. It keeps what is its own
// (the host's entries, the state machine and its stack, the frame loop) and
// one reference per topic record. Each record and its operations are
// declared in the topic's header and defined in its files: the screens
// under cGameInterfaces/, the rest in cGame*.cpp of this folder. A file
// includes the headers of the topics it reads; this one names them only.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/brew/GameBase.h"

class GameResourceManager;
class MutableImage;
struct cGameScreenTable;
// The topics' records (each in its topic's header).
struct FrameClock;          // cGameStateMachine.h
struct StateMachine;        // cGameStateMachine.h
struct EngineServices;      // cGameEngine.h
struct DataFiles;           // cGameResources.h
class KeyState;             // KeyState.h
struct Effects;             // cGameEffects.h
struct TextState;           // cGameText.h
struct InterfaceSet;        // cGameInterfaces.h
struct FrontEndState;       // cGameFrontEnd.h
struct MenuList;            // MenuList.h
struct MessageQueue;        // MessageQueue.h
struct DialogBox;           // MessageQueue.h
struct StylusState;         // cGameStylus.h
struct SoundState;          // cGameSound.h
struct LoadingState;        // cGameLoading.h
struct MatchSetup;          // cGamePlay/MatchSetup.h
struct TurnFlow;            // cGamePool.h
class PhysicsWorld;         // PhysicalObject/PhysicsWorld.h
struct TableLayout;         // PhysicalObject/TableLayout.h
struct RuleState;           // cGamePlay/RuleState.h
class cGamePoolHooks;       // cGamePoolHooks.h
struct OpponentState;       // cGamePlay/Opponent.h
struct TableView;           // cGameTable.h
struct BallView;            // cGameBallView.h
struct ChallengeState;      // cGameChallenge.h
struct TutorialState;       // cGameTutorial.h
struct CareerRecord;        // cGameCareer.h
struct AchievementNotices;  // cGameAchievements.h
struct Tournament;          // cGamePlay/Tournament.h
// The screens' own records, each declared with its screen under
// cGameInterfaces/.
struct MainMenuScreen;
struct QuestionScreen;
struct ShopScreen;
struct HelpScreens;
struct AchievementScreens;
struct MatchSetupScreens;
struct PubScreen;
struct TournamentScreens;
struct InGameMenus;
struct MatchResultScreens;

class cGame : public GameBase {
 public:
  explicit cGame(MutableImage* image);
  ~cGame() override;

  // GameBase operations: start-up, the host's resume and suspend, one frame
  // (cGame.cpp), the keys.
  void init() override;
  void resume(int32_t value) override;
  void suspend(int32_t value) override;
  void update(Graphics* graphics) override;
  void keyPressed(int32_t keyIndex) override;
  void keyReleased(int32_t keyIndex) override;

  // State machine (cGameStateMachine.cpp): each state is a row of the
  // screen tables (cGameScreens.h); the machine runs its row's steps: enter,
  // then update and paint every frame, and leave at an in-game change.
  int32_t setState(int32_t state);
  int32_t getState() const;
  void setInGameState(int32_t state);
  void changeInGameState(int32_t state, bool runInit, bool runLeave);
  void pushState(int32_t state);
  void popState();
  // Back in an in-game state in the sub-state it was left in, without its
  // entry step (the question menu's return). When `pushed` (the screen
  // that hands back was pushed over it), the state comes off the top of the
  // stack if it lies there.
  void resumeInGameState(int32_t state, int32_t subState, bool pushed);
  // A front-end state entered in this frame runs its entry step at once
  // (an in-game change has run it already).
  void enterNow();
  void updateCurrentState();
  void paintCurrentState(Graphics* graphics);
  void resetClip(Graphics* graphics);
  // Tests and tools may run the machine on their own screens.
  void setScreenTables(const cGameScreenTable* frontEnd, const cGameScreenTable* inGame);

  // What the host and the applet read (cGameServices.cpp, cGameSound.cpp).
  TouchMode touchMode() const override;
  void updateKeys() override;
  bool isAnyKeyPressed() const override;
  bool isKeyPressed(uint32_t mask) const override;
  bool isSoundEnabled() const override;
  int32_t currentSoundId() const override;
  int32_t stopAllSounds() override;
  bool isAnySoundPlaying() override;
  void stopCurrentElementAnimations() override;
  const char* fatalError() const override;

  // --- the topics' records, made and freed with the game (cGame.cpp) and
  // reached through these references: the frame and the machine's state
  // (cGameStateMachine.h); what the engine lends (cGameEngine.h), the data
  // files (cGameResources.h), the keys (KeyState.h); screen effects, text,
  // the interfaces of "interf.bar", the front-end screen pattern, menus,
  // messages and the dialog, the touch mapping, sound control, loading; the
  // match: its set-up, read in place by the rules and the opponent
  // (cGamePlay/MatchSetup.h), the turn flow (cGamePool.h), the physics world
  // and table layout, the rules and the computer opponent, the table view
  // and the 3D ball view, challenges and the tutorial; the career record
  // (cGameCareer.h), the achievements' notices and the tournament being
  // played (cGamePlay/Tournament.h).
 private:
  struct Records;
  std::unique_ptr<Records> records;
  // Open the career record and the physics world for their writers
  // (cGameCareerWrite.h, cGameWorldWrite.h).
  friend class CareerWrite;
  friend class WorldWrite;

 public:
  FrameClock& frame;
  StateMachine& states;
  const cGameScreenTable* frontEndScreens;
  const cGameScreenTable* inGameScreens;

  EngineServices& engine;
  DataFiles& files;
  KeyState& keys;

  Effects& effects;
  TextState& text;
  InterfaceSet& interfaces;
  FrontEndState& frontEnd;
  MenuList& menu;
  MessageQueue& messages;
  DialogBox& dialog;
  StylusState& stylus;
  SoundState& sound;
  LoadingState& loading;

  MatchSetup& match;
  TurnFlow& turn;
  // Read-only: the world changes through its operations, which the pool kit
  // runs (cGameWorldWrite.h).
  const PhysicsWorld& world;
  TableLayout& tableLayout;
  RuleState& rules;
  cGamePoolHooks& poolHooks;
  OpponentState& opponent;
  TableView& table;
  BallView& ballView;
  ChallengeState& challenges;
  TutorialState& tutorial;

  // Read-only: the career changes through its operations (cGameCareer.h).
  const CareerRecord& career;
  AchievementNotices& notices;
  Tournament& tournament;

  // --- the screens (cGameInterfaces/): each screen's record beside its rows,
  // made and freed by the screen tables (cGameScreens.cpp), which know every
  // screen, and reached through these
 private:
  struct ScreenRecords;
  struct FreeScreenRecords {
    void operator()(ScreenRecords* owned) const;
  };
  struct MadeScreenRecords {
    ScreenRecords* owned;
    MainMenuScreen& mainMenu;
    QuestionScreen& question;
    ShopScreen& shop;
    HelpScreens& help;
    AchievementScreens& achievementScreens;
    MatchSetupScreens& setup;
    PubScreen& pub;
    TournamentScreens& tournaments;
    InGameMenus& inGameMenus;
    MatchResultScreens& matchResult;
  };
  static MadeScreenRecords makeScreenRecords();
  cGame(MutableImage* image, const MadeScreenRecords& screens);
  std::unique_ptr<ScreenRecords, FreeScreenRecords> screenRecords;

 public:
  MainMenuScreen& mainMenu;
  QuestionScreen& question;
  ShopScreen& shop;
  HelpScreens& help;
  AchievementScreens& achievementScreens;
  MatchSetupScreens& setup;
  PubScreen& pub;
  TournamentScreens& tournaments;
  InGameMenus& inGameMenus;
  MatchResultScreens& matchResult;
};

// The running game, found through the shell's applet and its bridge, or
// null. For the resource stream opened by id and for tests: the game itself
// reaches its bridge through bridge().
cGame* getGame();
// The running game's resource manager, or null.
GameResourceManager* getResourceManager();

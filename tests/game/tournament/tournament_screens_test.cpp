// The tournament screens on their own interfaces (compiled from the sources)
// and a hand-made row of pub seats: the choice, the field choice, the pick,
// its confirmation, the bracket and the prize.
#include "game/Korvane/cGame/InterfaceFormat.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameCareer.h"
#include "game/Korvane/cGame/cGameDataIds.h"
#include "game/Korvane/cGame/cGameInterfaces.h"
#include "game/Korvane/cGame/cGameMenu.h"
#include "game/Korvane/cGame/cGameRoster.h"
#include "game/Korvane/cGame/cGameSave.h"
#include "game/Korvane/cGame/cGameStateMachine.h"
#include "game/Korvane/cGame/cGameStates.h"
#include "game/Korvane/cGameInterfaces/Pub.h"
#include "game/Korvane/cGameInterfaces/Question.h"
#include "game/Korvane/cGameInterfaces/Tournament.h"
#include "game/Korvane/cGamePlay/MatchSetup.h"
#include "game/Korvane/cGamePlay/MatchTypes.h"
#include "game/Korvane/cGamePlay/Tournament.h"
#include "tests/game/CareerSetUp.h"
#include "tests/game/screens/FrontEndFixture.h"

namespace {

namespace F = interfaceformat;

// Fixture that compiles the listed tournament and menu interfaces from their sources, adds a
// hand-made row of pub seats, loads them and starts a career in tournament mode; the helpers read
// sprite words, saved bytes and the tournament state, and resumeBracket opens the bracket at a
// chosen level and round without playing a match.
class TournamentScreens : public FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    // Sized to k_interfaceCount so every interface id indexes a slot; interfaces left out of the
    // compile list stay empty.
    std::vector<Interface> all(k_interfaceCount);
    // A failed compile ends SetUp here instead of loading a partial set of interfaces.
    ASSERT_NO_FATAL_FAILURE(
        compileInterfaces(all, {"000-sound-question", "001-title", "002-main-menu", "003-question", "006-options",
                                "005-tournament-choice", "029-field-choice", "030-tournament-pick", "031-field-confirm",
                                "044-tournament-bracket", "045-tournament-prize"}));
    // Ten seats 40 px apart.
    for (int s = 0; s < k_pubSeatCount; ++s) all[k_interfacePubSeats].push_back(sprite(10 + 40 * s, 60, 0, 0, -1));
    load(all, 0);
    // Each frame() advances 100 ms of game time, so the timing tests see the blink at 500, 400,
    // 300, 200 and 100 ms left and the bracket reveals at frames 5 and 9.
    game->frame.frameTime = 100;
    startCareer(*game);
    game->match.gameType = k_gameTypeTournament;
  }
  // Clears every beaten rival first, so the won count and the seated rivals come only from the
  // given characters and nothing carries over from an earlier case.
  void winOnly(std::initializer_list<int> characters) {
    clearRivalsBeaten(*game);
    for (int c : characters) markRivalBeaten(*game, c);
  }
  // The sprite's frame word sits at kSpriteFrame inside the element's parameter block, which
  // starts at kWordParams.
  int frameOf(int id, int i) { return getInterfaceElement(*game, id, i)[F::kWordParams + F::kSpriteFrame]; }
  // Any nonzero visible word counts as shown.
  bool shown(int id, int i) { return getInterfaceElement(*game, id, i)[F::kWordParams + F::kSpriteVisible] != 0; }
  // Big-endian, most significant byte first: money 1450 (0x000005AA) is read from the bytes 00,
  // 00, 05 and AA.
  uint32_t savedU32(int offset) {
    return uint32_t{savedByte(offset)} << 24 | uint32_t{savedByte(offset + 1)} << 16 |
           uint32_t{savedByte(offset + 2)} << 8 | savedByte(offset + 3);
  }
  Tournament& t() { return game->tournament; }
  // A bracket at a given round without playing one.
  void resumeBracket(int level, int round) {
    t().level = level;
    t().round = round;
    // Marks this entry to the stage as a resume; the versus test below shows the flag still 1 on
    // return and back to 0 once the stage has updated, with the round unchanged.
    game->tournaments.bracketResumes = 1;
    start(k_stateTournamentStage);
  }
};

// Bit 4 of an entry's flags is the veil: the four-player row stays veiled below 3 won rivals and
// the eight-player row below 7.
TEST_F(TournamentScreens, ChoiceVeilsTheBiggerTournamentsByWonCount) {
  struct Case {
    int won;
    bool fourVeiled, eightVeiled;
  };
  for (const Case& c :
       {Case{1, true, true}, Case{2, true, true}, Case{3, false, true}, Case{6, false, true}, Case{7, false, false}}) {
    clearRivalsBeaten(*game);
    // Marks characters 0 to won - 1, so the count alone decides the veils.
    for (int k = 0; k < c.won; ++k) markRivalBeaten(*game, k);
    start(k_stateTournamentMenu);
    EXPECT_EQ((getMenuEntryFlags(*game, k_textTournamentFour) & 4) != 0, c.fourVeiled) << c.won;
    EXPECT_EQ((getMenuEntryFlags(*game, k_textTournamentEight) & 4) != 0, c.eightVeiled) << c.won;
    // The note and its padlocks show while a veiled row is highlighted.
    selectMenuEntryById(*game, k_textTournamentEight);
    frame();
    for (int e : {k_tournamentMenuVeil0, k_tournamentMenuVeil1, k_tournamentMenuVeil2, k_tournamentMenuVeil3})
      EXPECT_EQ(shown(k_interfaceTournamentMenu, e), c.eightVeiled) << c.won << " " << e;
    // Select on a veiled row keeps the menu; on an open row it goes on to the bracket.
    frame({kSelect});
    EXPECT_EQ(game->getState(), c.eightVeiled ? k_stateTournamentMenu : k_stateTournamentStage) << c.won;
  }
}

// The field choice is offered for a duel from 2 won rivals and for a four-player field from 4; the
// eight-player row goes straight to the bracket even with 9 won.
TEST_F(TournamentScreens, FieldChoiceIsOfferedWithEnoughWonCharacters) {
  struct Case {
    uint32_t entry;
    int won, level, next;
  };
  const Case cases[] = {{k_textTournamentDuel, 1, 2, k_stateTournamentStage},
                        {k_textTournamentDuel, 2, 2, k_stateTournamentFieldChoice},
                        {k_textTournamentFour, 3, 1, k_stateTournamentStage},
                        {k_textTournamentFour, 4, 1, k_stateTournamentFieldChoice},
                        {k_textTournamentEight, 9, 0, k_stateTournamentStage}};
  for (const Case& c : cases) {
    clearRivalsBeaten(*game);
    for (int k = 0; k < c.won; ++k) markRivalBeaten(*game, k);
    // Stale values, so the checks below prove that choosing an entry resets the round to -1 and
    // the pick count to 0.
    t().round = 3;
    t().pickedCount = 2;
    start(k_stateTournamentMenu);
    choose(c.entry);
    EXPECT_EQ(game->getState(), c.next) << c.entry << " with " << c.won;
    EXPECT_EQ(t().level, c.level);
    EXPECT_EQ(t().round, -1);
    EXPECT_EQ(t().pickedCount, 0);
  }
  // From the field choice, picking the field leads to the pick screen and back returns to the
  // tournament menu.
  start(k_stateTournamentFieldChoice);
  choose(k_textPickField);
  EXPECT_EQ(game->getState(), k_stateTournamentCharacterSelect);
  start(k_stateTournamentFieldChoice);
  frame({kBack});
  EXPECT_EQ(game->getState(), k_stateTournamentMenu);
}

TEST_F(TournamentScreens, PickCursorSkipsPickedSeatsBothWaysAndWrapsToSeatNine) {
  // Career character 9 with seven won: the rivals of slots 0-6 sit on seat
  // elements 2, 1, 0, 3, 4, 5 and, for character 6, on 9.
  setCareerCharacter(*game, 9);
  winOnly({0, 1, 2, 3, 4, 5, 6});
  t().level = 1;
  start(k_stateTournamentCharacterSelect);
  // Seat 6 is empty (-1) and character 6 sits on seat 9, so a move left from seat 0 has to wrap
  // round to seat 9.
  EXPECT_EQ(game->pub.seatCharacter[9], 6);
  EXPECT_EQ(game->pub.seatCharacter[6], -1);
  // The cursor starts on seat 0, whose rival is character 2.
  EXPECT_EQ(t().cursorSeat, 0);
  EXPECT_EQ(t().cursorCharacter, 2);
  frame({kLeft});
  EXPECT_EQ(t().cursorSeat, 9) << "leftwards from seat 0";
  EXPECT_EQ(t().cursorCharacter, 6);
  frame({kRight});
  EXPECT_EQ(t().cursorSeat, 0);
  // Select stores character 2 as the first pick, shows its head in the first slot and moves the
  // cursor on to seat 1.
  frame({kSelect});
  EXPECT_EQ(t().picked[0], 2);
  EXPECT_EQ(frameOf(k_interfaceTournamentPick, k_pickSlotFour), k_headFrameCharacter0 + 2);
  EXPECT_EQ(t().cursorSeat, 1) << "on to the next seat";
  // Seat 0 is now picked, so a move left from seat 1 skips it and wraps to seat 9.
  frame({kLeft});
  EXPECT_EQ(t().cursorSeat, 9) << "seat 0 is picked";
  frame({kRight});  // ignored while the pick blinks
  EXPECT_EQ(t().cursorSeat, 9);
  while (t().pickBlink >= 0) frame();
  frame({kRight});
  EXPECT_EQ(t().cursorSeat, 1) << "seat 0 skipped rightwards too";
  // With every seated rival but one picked the cursor stays on it.
  t().picked[1] = 1, t().picked[2] = 0, t().picked[3] = 3, t().picked[4] = 4, t().picked[5] = 5;
  t().pickedCount = 6;
  movePickCursor(*game, 1);
  EXPECT_EQ(t().cursorCharacter, 6);
  movePickCursor(*game, -1);
  EXPECT_EQ(t().cursorCharacter, 6);
}

// A pick blinks for 600 ms before the count goes up; back drops the last pick, or leaves the
// screen when there are none.
TEST_F(TournamentScreens, PickBlinksSixHundredMillisecondsThenCountsAndBackDropsIt) {
  setCareerCharacter(*game, 0);
  winOnly({9, 1, 2, 3});
  t().level = 1;
  start(k_stateTournamentCharacterSelect);
  frame({kSelect});
  std::vector<int> pickFrames;
  while (t().pickBlink >= 0) {
    // While the pick blinks it is not counted yet.
    EXPECT_EQ(t().pickedCount, 0);
    pickFrames.push_back(frameOf(k_interfaceTournamentPick, k_pickSlotFour + 1));
    frame();
  }
  // 500, 400, 300, 200, 100 ms left: on (frame 1) while the rest mod 400 > 200.
  EXPECT_EQ(pickFrames, (std::vector<int>{0, 0, 1, 0, 0}));
  // Counted once the blink has ended.
  EXPECT_EQ(t().pickedCount, 1);
  // Back drops the only pick: the count goes back to 0, its slot shows the empty head and the
  // screen stays.
  frame({kBack});
  EXPECT_EQ(t().pickedCount, 0);
  EXPECT_EQ(frameOf(k_interfaceTournamentPick, k_pickSlotFour), k_headFrameEmptyWinner);
  EXPECT_EQ(game->getState(), k_stateTournamentCharacterSelect);
  // With no picks left, back leaves for the field choice and clears fieldComplete.
  t().fieldComplete = 1;
  frame({kBack});
  EXPECT_EQ(game->getState(), k_stateTournamentFieldChoice);
  EXPECT_EQ(t().fieldComplete, 0);
  start(k_stateTournamentCharacterSelect);
  // The right soft key leaves the picking for the tournament menu.
  frame({kRightSoft});
  EXPECT_EQ(game->getState(), k_stateTournamentMenu);
  // Back while a pick blinks drops that pick: the count and the list stay in step.
  start(k_stateTournamentCharacterSelect);
  frame({kSelect});
  while (t().pickBlink >= 0) frame();
  // A second select starts a second blink; back during it cancels only that pick, so the count
  // stays at 1.
  frame({kSelect});
  ASSERT_GE(t().pickBlink, 0);
  frame({kBack});
  EXPECT_EQ(t().pickBlink, -1);
  EXPECT_EQ(t().pickedCount, 1);
  EXPECT_EQ(frameOf(k_interfaceTournamentPick, k_pickSlotFour + 4), k_headFrameEmptyWinner);
  EXPECT_EQ(game->getState(), k_stateTournamentCharacterSelect);
}

// At level 1 (four players) the third pick completes the field and opens the confirmation; no
// drops every pick.
TEST_F(TournamentScreens, ThreePicksCompleteTheFieldAndNoOnTheConfirmationDropsIt) {
  setCareerCharacter(*game, 0);
  winOnly({9, 1, 2, 3});
  t().level = 1;
  start(k_stateTournamentCharacterSelect);
  for (int k = 0; k < 3; ++k) {
    frame({kSelect});
    while (t().pickBlink >= 0) frame();
  }
  ASSERT_EQ(game->getState(), k_stateTournamentFieldConfirm);
  EXPECT_EQ(t().fieldComplete, 1);
  // Runs the confirmation's update so its heads are drawn before they are read.
  game->updateCurrentState();
  // The heads of the picked rivals sit 4 elements apart.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(frameOf(k_interfaceFieldConfirm, k_confirmFourFirst + 4 * i), k_headFrameCharacter0 + t().picked[i]);
  // Only the four-player row is shown, not the duel row.
  EXPECT_FALSE(shown(k_interfaceFieldConfirm, k_confirmDuelFirst));
  EXPECT_TRUE(shown(k_interfaceFieldConfirm, k_confirmFourLast));
  choose(k_textNo);
  EXPECT_EQ(game->getState(), k_stateTournamentCharacterSelect);
  EXPECT_EQ(t().pickedCount, 0);
  EXPECT_EQ(frameOf(k_interfaceTournamentPick, k_pickSlotFour + 4), k_headFrameEmptyWinner);
}

TEST_F(TournamentScreens, BracketRevealsOneEntryEveryThreeHundredMillisecondsBeforeSelectActs) {
  setCareerCharacter(*game, 0);
  // Losses planted at 2 to check that a new bracket (round -1) resets them.
  careerSetUp(*game).progress.tournamentLosses = 2;
  winOnly({9, 3});
  t().level = 2;
  t().round = -1;
  t().pickedCount = 0;
  start(k_stateTournamentStage);
  EXPECT_EQ(t().round, 0);
  EXPECT_EQ(game->career.progress.tournamentLosses, 0u) << "a new bracket resets the losses";
  // At level 2 the two entries form one pair, so the rival is the entry beside the player; its
  // prize matches the table: 85 for character 9, 200 for character 3.
  const int rival = t().entries[2][1 - t().playerPosition];
  EXPECT_TRUE(rival == 9 || rival == 3);
  EXPECT_EQ(t().prize, rival == 9 ? 85 : 200);
  std::vector<int> revealedAt;
  for (int f = 1; f <= 12; ++f) {
    const int before = t().revealed;
    // Select is pressed every frame but does not act while entries are still being revealed; the
    // state must stay on the bracket.
    frame({kSelect});
    EXPECT_EQ(game->getState(), k_stateTournamentStage) << "frame " << f;
    if (t().revealed > before) revealedAt.push_back(f);
    if (t().revealed == 2) break;
  }
  EXPECT_EQ(revealedAt, (std::vector<int>{5, 9})) << "once the timer has passed 300 ms";
  EXPECT_EQ(frameOf(k_interfaceBracket, k_bracketEntry[2] + t().playerPosition), k_headFrameCharacter0);
  // With both entries shown, select opens the versus screen against that rival on its home table.
  frame({kSelect});
  EXPECT_EQ(game->getState(), k_stateVersus);
  EXPECT_EQ(game->match.opponentSlot, rival);
  EXPECT_EQ(game->match.tableIndex, getHomeTable(*game, rival));
}

// Before the first round back returns to the field choice when enough rivals are won to offer it,
// else to the menu; later it goes to the pub, or to the pick screen when the field was picked; the
// right soft key quits to the menu before the first round and asks the quit question after it.
TEST_F(TournamentScreens, BracketBackAndRightSoftKeyBeforeAndAfterTheFirstRound) {
  struct Case {
    int level, round, won;
    uint8_t fieldComplete;
    int key, next;
  };
  const Case cases[] = {
      {2, 0, 2, 0, kBack, k_stateTournamentFieldChoice},
      {2, 0, 1, 0, kBack, k_stateTournamentMenu},
      {1, 0, 4, 0, kBack, k_stateTournamentFieldChoice},
      {1, 0, 3, 0, kBack, k_stateTournamentMenu},
      {0, 0, 9, 0, kBack, k_stateTournamentMenu},
      {0, 1, 9, 0, kBack, k_statePub},
      {1, 1, 4, 1, kBack, k_stateTournamentCharacterSelect},
      {1, 0, 4, 1, kRightSoft, k_stateTournamentMenu},
      {0, 1, 9, 0, kRightSoft, k_stateQuestion},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "level " << c.level << " round " << c.round << " key " << c.key);
    clearRivalsBeaten(*game);
    for (int k = 0; k < c.won; ++k) markRivalBeaten(*game, k);
    t().fieldComplete = c.fieldComplete;
    resumeBracket(c.level, c.round);
    // Every case shows the back button in its corner.
    EXPECT_TRUE(shown(k_interfaceBracket, k_bracketBack)) << "the corner that goes back shows its button";
    frame({c.key});
    EXPECT_EQ(game->getState(), c.next);
    // Quitting before the first round also clears fieldComplete.
    if (c.key == kRightSoft && c.round < 1) {
      EXPECT_EQ(t().fieldComplete, 0);
    }
    // Going back to the pick resets the round to -1, so the next bracket starts afresh.
    if (c.next == k_stateTournamentCharacterSelect) {
      EXPECT_EQ(t().round, -1);
    }
    if (c.next == k_stateQuestion) {
      EXPECT_EQ(game->question.title, k_textQuitTournament);
      EXPECT_EQ(game->question.action, 14);
      EXPECT_EQ(game->question.returnState, k_stateTournamentStage);
    }
  }
  // The question's no and the versus screen's back (its button, the right
  // soft key, or the back key) return without a round.
  for (const int key : {kBack, kRightSoft}) {
    // Level 0 at round 1 with the stage as the previous state, so the versus screen's back returns
    // to the bracket.
    resumeBracket(0, 1);
    t().entries[1][0] = 0;
    game->states.previousState = k_stateTournamentStage;
    game->setState(k_stateVersus);
    game->updateCurrentState();
    frame({key});
    ASSERT_EQ(game->getState(), k_stateTournamentStage) << key;
    EXPECT_EQ(game->tournaments.bracketResumes, 1);
    game->updateCurrentState();
    EXPECT_EQ(t().round, 1) << "no round played";
    EXPECT_EQ(game->tournaments.bracketResumes, 0);
  }
}

TEST_F(TournamentScreens, HoldingTheCupUnlocksTheLevelsAchievementAndPaysThePrize) {
  struct Case {
    int level, achievement, key, next;
    uint8_t fieldComplete;
  };
  // Back pays too, a picked field's cup included (it does not go back to the pick).
  for (const Case& c :
       {Case{2, k_achCupOfTwo, kSelect, k_stateTournamentPrize, 0},
        Case{1, k_achCupOfFour, kSelect, k_stateTournamentPrize, 1},
        Case{0, k_achCupOfEight, kBack, k_stateMainMenu, 0}, Case{1, k_achCupOfFour, kBack, k_stateMainMenu, 1}}) {
    SCOPED_TRACE(c.level);
    t().fieldComplete = c.fieldComplete;
    // Starts every case from no achievements and 1000 money, so a prize of 450 must leave exactly
    // 1450.
    careerSetUp(*game).achievementMask = 0;
    setCareerMoney(*game, 1000);
    setCareerCharacter(*game, 4);
    // Character 4, the career character, as the entry of the final row: the cup holder.
    t().entries[3][0] = 4;
    t().prize = 450;
    // Round 3 - level is one past the last round of that size, e.g. level 2 (a duel of one round)
    // resumes at round 1, so the cup is already won and its achievement bit is set on entry.
    resumeBracket(c.level, 3 - c.level);
    EXPECT_EQ(game->career.achievementMask, 1u << c.achievement);
    // The winner is revealed first (one entry), then select or back pays.
    while (t().revealed < 1) frame();
    EXPECT_EQ(frameOf(k_interfaceBracket, k_bracketEntry[3]), k_headFrameCharacter0 + 4);
    // Select goes on to the prize screen and back to the main menu, and both pay the prize.
    frame({c.key});
    EXPECT_EQ(game->getState(), c.next);
    EXPECT_EQ(game->career.progress.money, 1450u);
    // The saved money is the big-endian word at offset 144.
    EXPECT_EQ(savedU32(144), 1450u) << "saved";
  }
}

// Quitting a won bracket through its question pays the cup too, and only
// once, and shows the prize screen first; no returns to the bracket, whose
// select then pays on the prize screen.
TEST_F(TournamentScreens, QuittingAWonBracketPaysThePrizeOnce) {
  struct Case {
    uint32_t answer;
    int next;
    uint32_t money;
  };
  // Yes pays 450 and opens the prize screen; no returns to the bracket with the money unchanged.
  for (const Case& c : {Case{k_textYes, k_stateTournamentPrize, 1450}, Case{k_textNo, k_stateTournamentStage, 1000}}) {
    SCOPED_TRACE(c.answer);
    setCareerMoney(*game, 1000);
    setCareerCharacter(*game, 4);
    t().entries[3][0] = 4;
    t().prize = 450;
    resumeBracket(0, 3);
    while (t().revealed < 1) frame();
    frame({kRightSoft});
    ASSERT_EQ(game->getState(), k_stateQuestion);
    choose(c.answer);
    EXPECT_EQ(game->getState(), c.next);
    EXPECT_EQ(game->career.progress.money, c.money);
    if (c.answer == k_textYes) {
      EXPECT_EQ(savedU32(144), 1450u) << "saved";
    }
    // Only the no case goes on to check that select on the bracket still pays, and pays just once:
    // 1450, not 1900.
    if (c.next != k_stateTournamentStage) continue;
    game->updateCurrentState();
    while (t().revealed < 1) frame();
    frame({kSelect});
    EXPECT_EQ(game->getState(), k_stateTournamentPrize);
    EXPECT_EQ(game->career.progress.money, 1450u);
  }
}

TEST_F(TournamentScreens, PrizeScreenUnlocksTheRivalMatchOnceEveryCategoryIsComplete) {
  // With bit 29 clear the special rival stays closed; with 0x3FFFFFFF it opens, and saved byte 23
  // follows it.
  for (const uint32_t mask : {0x1FFFFFFFu, 0x3FFFFFFFu}) {
    careerSetUp(*game).specialRivalOpen = 0;
    careerSetUp(*game).achievementMask = mask;
    start(k_stateTournamentPrize);
    const bool all = mask == 0x3FFFFFFFu;
    EXPECT_EQ(game->career.specialRivalOpen, all ? 1 : 0);
    EXPECT_EQ(savedByte(23), all ? 1 : 0);
    // Back from the prize screen goes to the pub.
    frame({kBack});
    EXPECT_EQ(game->getState(), k_statePub);
  }
}

// Loaded losses are capped at 3: 7 and 0xFFFFFFFF read back as 3, while 0, 2 and 3 stay as they
// are.
TEST_F(TournamentScreens, LossesReadFromTheFileStayWithinThree) {
  for (const uint32_t stored : {0u, 2u, 3u, 7u, 0xFFFFFFFFu}) {
    careerSetUp(*game).progress.tournamentLosses = stored;
    saveProgress(*game);
    // Planted so the check proves the value came from the load, not from memory.
    careerSetUp(*game).progress.tournamentLosses = 99;
    loadProgress(*game);
    EXPECT_EQ(game->career.progress.tournamentLosses, std::min(stored, 3u)) << stored;
  }
}

}  // namespace

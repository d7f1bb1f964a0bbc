// Match set-up: the rule-set choice (80), the two characters of a single
// match (90), the career character pair (100), the table (220), the career
// stake (230) and the face-to-face screen (210) before the match loading.
#include <algorithm>
#include <cstdlib>

#include "game/Korvane/PhysicalObject/Random.h"
#include "game/Korvane/cGame/InterfaceFormat.h"
#include "game/Korvane/cGame/KeyState.h"
#include "game/Korvane/cGame/MenuList.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameCareer.h"
#include "game/Korvane/cGame/cGameDataIds.h"
#include "game/Korvane/cGame/cGameEngine.h"
#include "game/Korvane/cGame/cGameFrontEnd.h"
#include "game/Korvane/cGame/cGameInterfaces.h"
#include "game/Korvane/cGame/cGameLoading.h"
#include "game/Korvane/cGame/cGameMenu.h"
#include "game/Korvane/cGame/cGameMessages.h"
#include "game/Korvane/cGame/cGamePool.h"
#include "game/Korvane/cGame/cGameRoster.h"
#include "game/Korvane/cGame/cGameSave.h"
#include "game/Korvane/cGame/cGameScreens.h"
#include "game/Korvane/cGame/cGameSound.h"
#include "game/Korvane/cGame/cGameStateMachine.h"
#include "game/Korvane/cGame/cGameStates.h"
#include "game/Korvane/cGame/cGameStylus.h"
#include "game/Korvane/cGame/cGameText.h"
#include "game/Korvane/cGameInterfaces/Help.h"
#include "game/Korvane/cGameInterfaces/MatchSetupScreens.h"
#include "game/Korvane/cGameInterfaces/Tournament.h"
#include "game/Korvane/cGamePlay/MatchSetup.h"
#include "game/Korvane/cGamePlay/MatchTypes.h"
#include "zul/2d/ASprite.h"
#include "zul/2d/Graphics.h"
#include "zul/3d/Angles.h"
#include "zul/lm/Q14.h"

namespace F = interfaceformat;

namespace {

// A walk round the ten characters never needs more steps than this.
constexpr int32_t kWalkLimit = k_characterCount;

// The three rows' text ids are consecutive; updateRulesSelection turns a chosen id back into a
// rule set as id - k_textRuleSet0, so the row order here is the rule-set numbering 0, 1, 2.
const uint32_t kRuleItems[] = {k_textRuleSet0, k_textRuleSet0 + 1, k_textRuleSet0 + 2};
// Past the three rows (0-2), so the screen opens with no row highlighted; updateRulesSelection
// still takes any selection from 0 up to this value as the picture frame.
constexpr int32_t kRulesNoRow = 4;  // selection of no entry

// Elements that showCharacterStep shows only on the player step; the opponent group below shows
// only on the opponent step, so exactly one side's arrows, plate and marker are visible.
constexpr int32_t kPlayerGroup[] = {k_charPlayerNext, k_charPlayerPrevious, k_charPlayerPlate, k_charPlayerMarker};
constexpr int32_t kOpponentGroup[] = {k_charOpponentPortrait, k_charOpponentName,  k_charOpponentNext,
                                      k_charOpponentPrevious, k_charOpponentPlate, k_charOpponentMarker};

// Out-of-range characters are clamped to the first or last portrait slot, e.g. -1 gives
// k_slotPortrait0 and anything above k_specialCharacter gives the special character's portrait.
int32_t portraitOf(int32_t character) { return k_slotPortrait0 + std::clamp(character, 0, k_specialCharacter); }

}  // namespace

// In a started career with a won count other than 1, walks the ring of characters from c and stops
// at the first that is the career character or won. Example: career 2, only 5 won, c 2, direction
// +1: 3 and 4 are skipped, 5 is returned; stepping on from 5 passes 6-9, 0, 1 and stops at 2.
// Outside that case the fixed cycle below is used: forward 0→5→9→0, backward 0→9→5→0, and any
// other c goes to 0.
int32_t stepCharacter(const cGame& game, int32_t c, int32_t direction) {
  if (game.career.progress.started && countWonCharacters(game) != 1) {
    const int32_t career = game.career.progress.character;
    // With a direction of +1 or -1, adding k_characterCount keeps the sum non-negative before the
    // modulo: k 0 stepped by -1 gives (0 - 1 + 10) % 10 = 9.
    int32_t k = std::clamp(c, 0, k_characterCount - 1);
    for (int32_t n = 0; n < kWalkLimit; ++n) {
      k = (k + direction + k_characterCount) % k_characterCount;
      // The career character is tested before the won list, so it is reached even when it has no
      // win recorded.
      if (k == career) return career;
      if (game.career.progress.won[k]) return k;
    }
    // A damaged record (no won character, a career character out of range).
    return std::clamp(career, 0, k_characterCount - 1);
  }
  if (direction > 0) return c == 0 ? 5 : c == 5 ? 9 : 0;
  return c == 0 ? 9 : c == 9 ? 5 : 0;
}

int32_t nextCharacter(const cGame& game, int32_t c) { return stepCharacter(game, c, 1); }
int32_t previousCharacter(const cGame& game, int32_t c) { return stepCharacter(game, c, -1); }

// The parity of r picks the walk's direction, and the first step from r already lands on a
// character of stepCharacter's cycle, so the result is always one the choice screens can reach.
// Without a random source r is 0 and the walk goes forward. An exclude of -1 turns the exclusion
// off. Example, no career: r 0 steps to 5; with exclude 5 the loop steps on to 9.
int32_t randomCharacter(cGame& game, int32_t exclude) {
  const int32_t r = game.engine.random ? game.engine.random->nextInt(0, k_characterCount) : 0;
  const int32_t direction = (r & 1) ? -1 : 1;
  int32_t c = stepCharacter(game, r, direction);
  // Bounded by kWalkLimit so a cycle in which every step returns exclude cannot loop forever.
  for (int32_t n = 0; exclude != -1 && c == exclude && n < kWalkLimit; ++n) c = stepCharacter(game, c, direction);
  // A cycle of one character (a damaged record) cannot avoid it: any other.
  if (exclude != -1 && c == exclude) c = (exclude + 1) % k_characterCount;
  return c;
}

// The table choice's neighbours of the match's table.
void setTable(cGame& game, int32_t t) {
  // The neighbours are computed from game.match.tableIndex as it stands after setMatchTable, not
  // from t, and both wrap: index 0 has previous k_tableCount - 1 and next 1.
  setMatchTable(game, t);
  game.setup.nextTable = (game.match.tableIndex + 1) % k_tableCount;
  game.setup.previousTable = game.match.tableIndex == 0 ? k_tableCount - 1 : game.match.tableIndex - 1;
}

void armCoinToss(cGame& game) {
  // Quick matches always start with the toss; single matches through career matches only under the
  // UK rule set. The range test depends on the numeric order of the game-type constants.
  game.turn.coinTossPending = game.match.gameType == k_gameTypeQuickMatch ||
                              (game.match.gameType >= k_gameTypeSingleMatch &&
                               game.match.gameType <= k_gameTypeCareer && game.match.ruleSet == k_ruleSetUK);
}

// ---- rule-set choice (80)

void enterRulesSelection(cGame& game) {
  // Decided once on entry: coming from help makes a chosen row open a help page and makes back
  // return to the help menu.
  game.setup.fromHelp = game.states.previousState == k_stateHelpMenu || game.states.previousState == k_stateHelpText;
  FrontEndScreen s;
  s.interfaceId = k_ifRulesChoice;
  s.menu = kRuleItems;
  s.listElement = k_rulesList;
  // Must match the length of kRuleItems.
  s.count = 3;
  setUpScreen(game, s);
  // The plates and the rule picture are hidden when these menus are opened over a match.
  for (int32_t e = k_rulesPlate0; e <= k_rulesPicture; ++e) setElementVisible(game, e, !game.frontEnd.menusOverMatch);
  game.menu.selection = kRulesNoRow;
  setElementFrame(game, k_rulesPicture, k_rulePictureNone);
}

void updateRulesSelection(cGame& game) {
  // Armed by mapRulesChoice when a touch is released on a row; a real select press disarms it so
  // the delayed select cannot fire a second time, and the back element is hidden while it is
  // armed.
  uint8_t& delayed = game.states.screenFlags[k_screenFlagDelayedSelect];
  // The touch's delayed select fires once.
  if (game.keys.isPressed(k_keySelect)) delayed = 0;
  // Read as: 0 while nothing is chosen, negative for back, otherwise the chosen row's text id.
  const int32_t id = updateScreen(game);
  updateMenuArrows(game, k_rulesArrowUp, k_rulesArrowDown, false);
  showMenuScrollArrows(game, k_rulesArrowUp, k_rulesArrowDown);
  if (id == 0) {
    // The picture frame follows the highlighted row; selections outside 0 to kRulesNoRow leave the
    // frame as it was.
    if (game.menu.selection >= 0 && game.menu.selection <= kRulesNoRow)
      setElementFrame(game, k_rulesPicture, game.menu.selection);
    setElementVisible(game, k_rulesBack, delayed == 0);
    return;
  }
  // From help (also over a paused match, whose stack stays).
  if (id < 0) {
    // Back goes to the help menu when the screen came from help, to the pub for career and
    // tournament, and to the main menu otherwise.
    if (game.setup.fromHelp)
      goToScreen(game, k_stateHelpMenu);
    else if (game.match.gameType == k_gameTypeCareer || game.match.gameType == k_gameTypeTournament)
      game.setState(k_statePub);
    else
      game.setState(k_stateMainMenu);
    return;
  }
  // From help, the chosen row only opens its help page; the match's rule set is left untouched.
  if (game.setup.fromHelp) {
    openHelpPage(game, id);
    return;
  }
  // Assumes the id came from kRuleItems, giving 0, 1 or 2.
  game.match.ruleSet = id - k_textRuleSet0;
  switch (game.match.gameType) {
    case k_gameTypeQuickMatch: {
      int32_t player;
      // The first quick match always gives the player character 9, and the flag is cleared and
      // saved at once so later quick matches pick at random.
      if (game.career.firstQuickMatch) {
        player = 9;
        clearFirstQuickMatch(game);
        saveSettings(game);
      } else {
        player = randomCharacter(game, -1);
      }
      game.match.chosenCharacter[0] = player;
      // Excluding the player guarantees two different characters; the match is played on the
      // opponent's home table and goes straight to the versus screen, skipping character and table
      // choice.
      game.match.chosenCharacter[1] = randomCharacter(game, player);
      setTable(game, getHomeTable(game, game.match.chosenCharacter[1]));
      game.setState(k_stateVersus);
      break;
    }
    case k_gameTypeSingleMatch:
      game.setState(k_stateCharacterSelect);
      break;
    case k_gameTypeTournament:
      game.setState(k_stateTournamentMenu);
      break;
    case k_gameTypeCareer:
      // The rival match skips stake, table and versus screens and goes straight to loading, so the
      // coin toss that the versus screen would arm is armed here.
      if (game.match.rivalMatch) {
        game.match.opponentSlot = k_rivalMatchSlot;
        game.match.rivalIndex = 8;
        game.match.chosenRival = k_rivalMatchSlot;
        armCoinToss(game);
        enterGameLoading(game);
      } else {
        game.setState(k_stateStakeChoice);
      }
      break;
    // Any other game type falls back to the main menu.
    default:
      game.setState(k_stateMainMenu);
      break;
  }
}

void paintRulesSelection(cGame& game, Graphics* g) {
  // Passes -1 for the second button, so only the back button is painted.
  paintScreen(game, g, k_rulesBack, -1);
  drawElementText(game, k_rulesTitle, k_textRulesTitle);
  paintMenu(game);
}

// ---- character choice (90)

void showSetupPlayer(cGame& game) {
  // Also hides the player's cover and the whole opponent side, so returning to the player step
  // leaves only the player shown.
  setInterfaceElementSprite(game, -1, k_charPlayerPortrait, portraitOf(game.match.chosenCharacter[0]));
  setElementFrame(game, k_charPlayerName, game.match.chosenCharacter[0]);
  setElementVisible(game, k_charPlayerName, true);
  for (int32_t e : {k_charPlayerCover, k_charOpponentPortrait, k_charOpponentName, k_charOpponentCover})
    setElementVisible(game, e, false);
}

// Reveals the opponent side: portrait and name on, cover off.
void showSetupOpponent(cGame& game) {
  setInterfaceElementSprite(game, -1, k_charOpponentPortrait, portraitOf(game.match.chosenCharacter[1]));
  setElementFrame(game, k_charOpponentName, game.match.chosenCharacter[1]);
  setElementVisible(game, k_charOpponentPortrait, true);
  setElementVisible(game, k_charOpponentName, true);
  setElementVisible(game, k_charOpponentCover, false);
}

// Besides toggling the two groups, stores the step that the update, paint and touch mapping all
// branch on.
void showCharacterStep(cGame& game, CharacterStep step) {
  for (int32_t e : kPlayerGroup) setElementVisible(game, e, step == CharacterStep::Player);
  for (int32_t e : kOpponentGroup) setElementVisible(game, e, step == CharacterStep::Opponent);
  game.setup.characterStep = step;
}

void enterCharacterSelection(cGame& game) {
  FrontEndScreen s;
  s.interfaceId = k_ifCharacterChoice;
  const bool fromTable =
      game.states.previousState == k_stateTableChoice && game.match.gameType == k_gameTypeSingleMatch;
  // Coming back from the table choice of a single match resumes at the opponent step with both
  // characters kept. The player portrait and name are set directly because showSetupPlayer would
  // hide the opponent side.
  if (fromTable) {
    setUpScreen(game, s);
    showCharacterStep(game, CharacterStep::Opponent);
    setInterfaceElementSprite(game, -1, k_charPlayerPortrait, portraitOf(game.match.chosenCharacter[0]));
    setElementFrame(game, k_charPlayerName, game.match.chosenCharacter[0]);
    showSetupOpponent(game);
  } else {
    // A fresh entry starts the player on the career character when a career is started, else on
    // character 0, and returns without running an update pass.
    game.match.chosenCharacter[0] = game.career.progress.started ? game.career.progress.character : 0;
    setUpScreen(game, s);
    showCharacterStep(game, CharacterStep::Player);
    showSetupPlayer(game);
    return;
  }
  updateCharacterSelection(game);
}

void updateCharacterSelection(cGame& game) {
  updateInterfaceTimers(game);
  const bool select = game.keys.isPressed(k_keySelect);
  const bool right = game.keys.isPressed(k_keyRight);
  const bool left = game.keys.isPressed(k_keyLeft);
  const bool back = game.keys.isPressed(k_keyRightSoft | k_keyBack);
  int32_t& player = game.match.chosenCharacter[0];
  int32_t& opponent = game.match.chosenCharacter[1];
  // Player step: select moves on to the opponent, left and right step the player, back returns to
  // the rule-set choice; with no key the early return also skips the key lock.
  if (game.setup.characterStep == CharacterStep::Player) {
    if (select) {
      // The opponent starts one step back from the player and steps further back while it equals
      // the player, bounded by kWalkLimit.
      opponent = previousCharacter(game, player);
      for (int32_t n = 0; opponent == player && n < kWalkLimit; ++n) opponent = previousCharacter(game, opponent);
      showSetupOpponent(game);
      showCharacterStep(game, CharacterStep::Opponent);
    } else if (right) {
      player = nextCharacter(game, player);
      showSetupPlayer(game);
    } else if (left) {
      player = previousCharacter(game, player);
      showSetupPlayer(game);
    } else if (back) {
      game.setState(k_stateRulesChoice);
      return;
    } else {
      return;
    }
  } else {
    if (select) {
      setTable(game, getHomeTable(game, opponent));
      game.setState(k_stateTableChoice);
      return;
    }
    // Opponent steps skip over the player in the direction pressed, so the two characters stay
    // different.
    if (right || left) {
      const int32_t direction = right ? 1 : -1;
      opponent = stepCharacter(game, opponent, direction);
      for (int32_t n = 0; opponent == player && n < kWalkLimit; ++n)
        opponent = stepCharacter(game, opponent, direction);
      showSetupOpponent(game);
    } else if (back) {
      // Back returns to the player step but keeps chosenCharacter[1]; choosing again recomputes it
      // from the player.
      showCharacterStep(game, CharacterStep::Player);
      showSetupPlayer(game);
    } else {
      return;
    }
  }
  // Reached only after a step, an opponent pick or a return to the player step.
  game.keys.lock(5);
}

void paintCharacterSelection(cGame& game, Graphics* g) {
  paintScreen(game, g, k_charBack, -1);
  // The opponent step asks for an opponent; otherwise quick matches and other types use different
  // player prompts.
  drawElementText(game, k_charTitle,
                  game.setup.characterStep == CharacterStep::Opponent ? k_textChooseOpponent
                  : game.match.gameType == k_gameTypeQuickMatch       ? k_textChooseCharacter
                                                                      : k_textChoosePlayer);
  drawElementString(game, k_charHint, "Touch character name to select");
}

// ---- career character pair (100)

namespace {

// The marks of the chosen one of the pair: the second's, or the first's.
void markPlayerChoice(cGame& game, bool second) {
  // Exactly one of the pair's lights and names is shown at a time.
  setElementVisible(game, k_pairSecondLight, second);
  setElementVisible(game, k_pairSecondName, second);
  setElementVisible(game, k_pairFirstLight, !second);
  setElementVisible(game, k_pairFirstName, !second);
}

}  // namespace

// The pair is characters 0 and 9: entry sets 0 and marks the first, right picks 9, left picks 0
// again, and select carries whichever is set into the career intro.
void enterPlayerChoice(cGame& game) {
  FrontEndScreen s;
  s.interfaceId = k_ifCareerPair;
  setCareerCharacter(game, 0);
  setUpScreen(game, s);
  markPlayerChoice(game, false);
}

void updatePlayerChoice(cGame& game) {
  updateInterfaceTimers(game);
  if (game.keys.isPressed(k_keySelect)) {
    game.setState(k_stateCareerIntro);
  } else if (game.keys.isPressed(k_keyRightSoft | k_keyBack)) {
    game.setState(k_stateMainMenu);
  } else if (game.keys.isPressed(k_keyRight)) {
    setCareerCharacter(game, 9);
    markPlayerChoice(game, true);
    game.keys.lock(5);
  } else if (game.keys.isPressed(k_keyLeft)) {
    setCareerCharacter(game, 0);
    markPlayerChoice(game, false);
    game.keys.lock(5);
  }
}

void paintPlayerChoice(cGame& game, Graphics* g) {
  paintScreen(game, g, -1, -1);
  drawElementText(game, k_pairTitle, k_textChooseCharacter);
}

// ---- table choice (220)

void showSetupTable(cGame& game) {
  // Picture and plan come from the table index, the side pictures from the neighbours setTable
  // stored.
  setInterfaceElementSprite(game, -1, k_tablePicture, k_slotTablePicture0 + game.match.tableIndex);
  setInterfaceElementSprite(game, -1, k_tablePlan, k_slotTablePlan0 + game.match.tableIndex);
  setInterfaceElementSprite(game, -1, k_tablePrevious, k_slotTablePicture0 + game.setup.previousTable);
  setInterfaceElementSprite(game, -1, k_tableNext, k_slotTablePicture0 + game.setup.nextTable);
  // The arrows show only in a single match, the only type in which updateTableSelection lets left
  // and right change the table.
  setElementVisible(game, k_tableArrowLeft, game.match.gameType == k_gameTypeSingleMatch);
  setElementVisible(game, k_tableArrowRight, game.match.gameType == k_gameTypeSingleMatch);
}

void enterTableSelection(cGame& game) {
  FrontEndScreen s;
  s.interfaceId = k_ifTableChoice;
  // Selected before showSetupTable, whose element calls pass -1 for the interface instead of
  // naming this one.
  selectInterface(game, k_ifTableChoice);
  // Recomputes the neighbours of the table already set by the character or stake choice.
  setTable(game, game.match.tableIndex);
  showSetupTable(game);
  setUpScreen(game, s);
}

void updateTableSelection(cGame& game) {
  updateInterfaceTimers(game);
  if (game.keys.isPressed(k_keySelect)) {
    game.keys.lock(5);
    game.setState(k_stateVersus);
  } else if (game.keys.isPressed(k_keyRightSoft | k_keyBack)) {
    // Back returns to the stake choice in a career and to the character choice otherwise.
    game.setState(game.match.gameType == k_gameTypeCareer ? k_stateStakeChoice : k_stateCharacterSelect);
  } else if (game.match.gameType == k_gameTypeSingleMatch &&
             (game.keys.isPressed(k_keyRight) || game.keys.isPressed(k_keyLeft))) {
    // Left and right move through the neighbours, so the table wraps at both ends.
    setTable(game, game.keys.isPressed(k_keyRight) ? game.setup.nextTable : game.setup.previousTable);
    showSetupTable(game);
    game.keys.lock(5);
  }
}

void paintTableSelection(cGame& game, Graphics* g) {
  paintScreen(game, g, k_tableBack, k_tablePlay);
  // The heading is built in the text buffer with the table's name and note replacing its tags,
  // then drawn from the work buffer; all three per-table texts are indexed by tableIndex, so each
  // needs one consecutive id per table.
  textBufferSetString(game, k_textTableHeading);
  replaceTextTagWithText(game, k_textTableName0 + game.match.tableIndex);
  replaceTextTagWithText(game, k_textTableNote0 + game.match.tableIndex);
  drawElementStringLen(game, k_tableName, game.text.strings.work, game.text.strings.workLength, -1);
  drawElementText(game, k_tableExtra, k_textTableLine0 + game.match.tableIndex);
}

// ---- stake choice (230)

int32_t stakeGlowAmount(int32_t paintCounter) {
  // 220 |sin a|, a = ((2 n) mod 63) degrees: the glow's alpha pulses from 0
  // to 220. (A Q14 sine taken down to 7 bits first would leave at most 1.)
  const int64_t turns = (2 * static_cast<int64_t>(paintCounter)) % 63;
  // The 64-bit product keeps 2n from overflowing, and the C++ remainder of a negative count is
  // negative, so 63 is added back. Since 2 and 63 share no factor, the angle visits each of 0-62
  // degrees once every 63 paints. Example: count 40 gives 80 % 63 = 17 degrees, about 220 × 0.29 ≈
  // 64.
  const Q14 degrees = static_cast<Q14>((turns < 0 ? turns + 63 : turns) * kQ14One);
  const Q14 s = std::abs(sinDegrees(degrees));
  return q14Mul(s, 0x370000) >> 14;
}

// The number of open levels is two fewer than the available characters: 4 available open levels 0
// and 1, and 2 or fewer open none.
bool isStakeLevelUnlocked(const cGame& game, int32_t level) { return level < countAvailableCharacters(game) - 2; }

// Level n maps to rival slot n + 1 (levels 0-7 to slots 1-8), whose roster character plays on its
// home table. The mark of previousStakeLevel's seat is hidden and the current seat's shown, so
// callers must save previousStakeLevel before changing stakeLevel or the old mark stays lit. A
// locked level hides the rival portrait and puts the glow on frame 0.
void refreshStakeSelection(cGame& game) {
  game.setup.stakeLevel = std::clamp(game.setup.stakeLevel, 0, k_stakeLevelCount - 1);
  game.match.opponentSlot = game.setup.stakeLevel + 1;
  game.match.rivalIndex = game.match.opponentSlot;
  game.match.chosenRival = getRivalCharacter(game, game.match.opponentSlot);
  setTable(game, getHomeTable(game, game.match.chosenRival));
  if (game.setup.previousStakeLevel >= 0 && game.setup.previousStakeLevel < k_stakeLevelCount) {
    setInterfaceElementVisible(game, k_ifStakeChoice,
                               k_stakeMark0 + game.setup.stakeSeats[game.setup.previousStakeLevel], false);
    setInterfaceElementVisible(game, k_ifStakeDetails,
                               k_stakeListMark0 + game.setup.stakeSeats[game.setup.previousStakeLevel], false);
  }
  const int32_t seat = game.setup.stakeSeats[game.setup.stakeLevel];
  setInterfaceElementVisible(game, k_ifStakeChoice, k_stakeMark0 + seat, true);
  setInterfaceElementVisible(game, k_ifStakeDetails, k_stakeListMark0 + seat, true);
  if (isStakeLevelUnlocked(game, game.setup.stakeLevel)) {
    setInterfaceElementVisible(game, k_ifStakeDetails, k_stakeRival, true);
    setInterfaceElementSprite(game, k_ifStakeDetails, k_stakeRival, portraitOf(game.match.chosenRival));
    setInterfaceElementFrame(game, k_ifStakeChoice, k_stakeGlow, seat);
  } else {
    setInterfaceElementVisible(game, k_ifStakeDetails, k_stakeRival, false);
    setInterfaceElementFrame(game, k_ifStakeChoice, k_stakeGlow, 0);
  }
}

void enterStakeSelection(cGame& game) {
  FrontEndScreen s;
  s.interfaceId = k_ifStakeChoice;
  selectInterface(game, k_ifStakeChoice);
  game.setup.stakeHighlight[0] = getElementX(game, k_stakeHighlight);
  game.setup.stakeHighlight[1] = getElementY(game, k_stakeHighlight);
  game.setup.stakeHighlight[2] = getElementWidth(game, k_stakeHighlight);
  game.setup.stakeHighlight[3] = getElementHeight(game, k_stakeHighlight);
  game.setup.previousStakeLevel = -1;
  // A stake won one level up moves up one level, capped at the top level, and the request is
  // cleared.
  if (game.setup.stakeUp) {
    if (game.setup.stakeLevel < k_stakeLevelCount - 1) game.setup.stakeLevel += 1;
    game.setup.stakeUp = 0;
  } else {
    // By default the highest open level: available - 3 is the largest level below available - 2,
    // e.g. 5 available give level 2; the clamp below turns too few characters (2 available give
    // -1) into level 0.
    game.setup.stakeLevel = countAvailableCharacters(game) - 3;
  }
  game.setup.stakeLevel = std::clamp(game.setup.stakeLevel, 0, k_stakeLevelCount - 1);
  for (int32_t i = 0; i < k_stakeSeatCount; ++i) {
    setInterfaceElementVisible(game, k_ifStakeChoice, k_stakeSeat0 + i, false);
    setInterfaceElementVisible(game, k_ifStakeChoice, k_stakeMark0 + i, false);
    setInterfaceElementVisible(game, k_ifStakeDetails, k_stakeListMark0 + i, false);
  }
  const int32_t c = game.career.progress.character;
  // Seats follow the characters with the career character's own seat left out: characters 0 and 9
  // skip seat 5, 1-5 skip seats 0-4, 6-8 skip seats 6-8. Example: character 3 skips seat 2.
  game.setup.skippedSeat = c == 0 || c == 9 ? 5 : c - 1 < 5 ? c - 1 : c;
  // The eight levels fill the remaining seats in order; with seat 2 skipped they sit on seats 0,
  // 1, 3, 4, 5, 6, 7, 8, and stakeSeats keeps that mapping for the marks and the glow.
  for (int32_t level = 0, seat = 0; level < k_stakeLevelCount; ++seat) {
    if (seat == game.setup.skippedSeat) continue;
    game.setup.stakeSeats[level] = seat;
    setInterfaceElementVisible(game, k_ifStakeChoice, k_stakeSeat0 + seat, true);
    setInterfaceElementFrame(game, k_ifStakeChoice, k_stakeSeat0 + seat,
                             isStakeLevelUnlocked(game, level) ? k_seatFrameOpen : k_seatFrameLocked);
    ++level;
  }
  refreshStakeSelection(game);
  // The screen always opens without the not-enough-money notice.
  game.setup.stakeNoticeShown = 0;
  refreshStakeSelection(game);
  setUpScreen(game, s);
}

void updateStakeSelection(cGame& game) {
  updateInterfaceTimers(game);
  if (game.keys.isPressed(k_keySelect)) {
    // A select while the notice is up only dismisses it; a locked level only plays the error
    // sound; an open but unaffordable level plays it and raises the notice; only an open,
    // affordable level goes on to the table choice.
    if (game.setup.stakeNoticeShown) {
      game.setup.stakeNoticeShown = 0;
    } else if (!isStakeLevelUnlocked(game, game.setup.stakeLevel)) {
      playSound(game, k_soundError, 0, 100, 100);
    } else if (!canAffordStake(game, game.setup.stakeLevel)) {
      playSound(game, k_soundError, 0, 100, 100);
      game.setup.stakeNoticeShown = 1;
    } else {
      playSound(game, k_soundBreakHard, 0, 50, 100);  // the menu click
      game.setState(k_stateTableChoice);
      return;
    }
    game.keys.lock(2);
  } else if (game.keys.isPressed(k_keyBack)) {
    // Back dismisses the notice first and leaves the screen only when no notice is up; the right
    // soft key leaves at once.
    if (game.setup.stakeNoticeShown)
      game.setup.stakeNoticeShown = 0;
    else
      game.setState(k_stateRulesChoice);
  } else if (game.keys.isPressed(k_keyRightSoft)) {
    game.setState(k_stateRulesChoice);
  } else if (!game.setup.stakeNoticeShown && (game.keys.isPressed(k_keyRight) || game.keys.isPressed(k_keyLeft))) {
    game.setup.previousStakeLevel = game.setup.stakeLevel;
    game.setup.stakeLevel = game.keys.isPressed(k_keyRight)
                                ? (game.setup.stakeLevel + 1) % k_stakeLevelCount
                                : (game.setup.stakeLevel + k_stakeLevelCount - 1) % k_stakeLevelCount;
    refreshStakeSelection(game);
    game.keys.lock(2);
  }
}

void paintStakeSelection(cGame& game, Graphics* g) {
  if (!g) return;
  selectInterface(game, k_ifStakeChoice);
  setButtonFrames(game, -1, k_stakePlay);
  game.resetClip(g);
  g->setColor(0xFF000000);
  // The whole screen is first cleared to opaque black, since the stake choice interface is drawn
  // only inside the highlight rectangle saved on entry.
  g->fillRect(0, 0, 240, 320);
  // Interface 32 only inside the highlight rectangle, its picture glowing.
  g->setClip(game.setup.stakeHighlight[0], game.setup.stakeHighlight[1], game.setup.stakeHighlight[2],
             game.setup.stakeHighlight[3]);
  const int16_t* glow = getInterfaceElement(game, k_ifStakeChoice, k_stakeGlow);
  // The sprite bank is read from the glow element's raw words only when the element is a sprite,
  // and only an index inside the sprite slots is used; otherwise no effect is applied.
  const int32_t bankSlot = glow && glow[F::kWordType] == F::kSprite ? glow[F::kWordParams + F::kSpriteBank] : -1;
  ASprite* bank = bankSlot >= 0 && bankSlot < k_spriteSlotCount ? game.loading.sprites[bankSlot] : nullptr;
  if (bank) {
    bank->effectMode = 7;
    bank->effectParam1 = 0xFF00;
    bank->effectParam2 = stakeGlowAmount(game.frame.paintFrameCount);
    bank->effectParam3 = 0;
  }
  paintInterface(game);
  // The effect is switched off right after this interface so other users of the same bank draw
  // without it.
  if (bank) bank->effectMode = 0;
  game.resetClip(g);
  // The details interface is painted without the clip, over the whole screen.
  selectInterface(game, k_ifStakeDetails);
  setButtonFrames(game, k_stakeBack, -1);
  paintInterface(game);
  drawElementText(game, k_stakeTitle, k_textStakeTitle);
  // Only an open level shows its name and price; the price line has its money tag replaced and
  // takes the level's price as parameter 0.
  if (isStakeLevelUnlocked(game, game.setup.stakeLevel)) {
    setTextParam(game, 0, game.setup.stakeLevel);
    drawElementText(game, k_stakeLevelName, k_textStakeName0 + game.setup.stakeLevel);
    textBufferSetString(game, k_textStakeEntry);
    replaceTextTagWithText(game, k_textMoney);
    setTextParam(game, 0, k_stakePrices[game.setup.stakeLevel]);
    drawElementStringLen(game, k_stakePrice, game.text.strings.work, game.text.strings.workLength, -1);
  } else {
    drawElementText(game, k_stakeLocked, k_textStakeLocked);
  }
  // The notice is painted last so it lies over everything else.
  if (game.setup.stakeNoticeShown) {
    selectInterface(game, k_ifStakeNotice);
    paintInterface(game);
    drawElementText(game, k_stakeNoticeText, k_textStakeNotice);
  }
  // Leaves the stake choice interface selected, as it was at the start of the paint.
  selectInterface(game, k_ifStakeChoice);
}

// ---- versus (210)

void enterVersus(cGame& game) {
  FrontEndScreen s;
  s.interfaceId = k_ifVersus;
  selectInterface(game, k_ifVersus);
  // The left character is the career character unless a quick or single match supplies its own
  // pair; a tournament uses opponentSlot directly as the right character, and a career looks the
  // rival up in the roster by slot.
  int32_t left = game.career.progress.character, right = 0;
  if (game.match.gameType == k_gameTypeQuickMatch || game.match.gameType == k_gameTypeSingleMatch) {
    left = game.match.chosenCharacter[0];
    right = game.match.chosenCharacter[1];
  } else if (game.match.gameType == k_gameTypeTournament) {
    right = game.match.opponentSlot;
  } else {
    right = getRivalCharacter(game, game.match.opponentSlot);
  }
  // Clamped so the portraits and name frames stay in range.
  left = std::clamp(left, 0, k_specialCharacter);
  right = std::clamp(right, 0, k_specialCharacter);
  setInterfaceElementSprite(game, -1, k_versusPortraitLeft, portraitOf(left));
  setElementFrame(game, k_versusNameLeft, left);
  setInterfaceElementSprite(game, -1, k_versusPortraitRight, portraitOf(right));
  setElementFrame(game, k_versusNameRight, right);
  setUpScreen(game, s);
}

void updateVersus(cGame& game) {
  updateInterfaceTimers(game);
  // The back button (the right soft key) goes back; any other key plays.
  if (game.keys.isPressed(k_keyRightSoft | k_keyBack)) {
    // Returning to a tournament stage resumes its bracket before the state changes back.
    if (game.states.previousState == k_stateTournamentStage) resumeTournamentBracket(game);
    game.setState(game.states.previousState);
  } else if (game.keys.isAnyPressed() && !game.keys.isPressed(k_keyExtra22)) {
    armCoinToss(game);
    enterGameLoading(game);
  }
}

void paintVersus(cGame& game, Graphics* g) {
  paintScreen(game, g, k_versusBack, -1);
  // The prompt blinks: shown while the clock's remainder by 1000 is 501 or more, e.g. 1600 gives
  // 600 and shows it, 1300 gives 300 and hides it.
  if (game.frame.gameClock % 1000 >= 501) drawElementText(game, k_versusPrompt, k_textTouchPrompt);
}

// ---------------------------------------------------- touch mapping and rows

namespace {

using namespace touch;

// The rule sets shown as help (not from the pub, the challenges, a
// tournament or a career) stand on a plain panel.
bool isRulesPanelPlain(const cGame& game) {
  // Plain only when the screen was not reached from the pub or the challenge menu and the game
  // type is neither tournament nor career.
  return game.states.previousState != k_statePub && game.states.previousState != k_stateChallengeMenu &&
         game.match.gameType != k_gameTypeTournament && game.match.gameType != k_gameTypeCareer;
}

void mapRulesChoice(cGame& g) {
  const Rect rows[] = {row(106, 40), row(154, 40), row(205, 40)};
  const int32_t values[] = {0, 1, 2};
  rowsDown(g, rows, values, 3, 4, false);
  uint8_t& armed = g.states.screenFlags[k_screenFlagDelayedSelect];
  // A release on any row arms the delayed select and notes the time; from 500 clock units later
  // the left soft key is pressed on every pass until updateRulesSelection sees the select and
  // disarms it.
  if (rowsUp(g, rows, 3) >= 0) {
    armed = 1;
    g.stylus.delayedSelectTime = g.frame.gameClock;
  }
  if (armed && g.frame.gameClock - g.stylus.delayedSelectTime >= 500) press(g, k_touchKeyLeftSoft);
  rightSoft(g);
}

void mapCharacterSelect(cGame& g) {
  rightSoftHighlight(g);
  // The three touch areas sit over whichever side is active: the player's on the left, the
  // opponent's on the right, with previous below the name and next above it.
  const bool left = g.setup.characterStep == CharacterStep::Player;
  const Rect prev{left ? 25 : 162, 190, 45, 40};
  const Rect next{left ? 25 : 162, 80, 45, 40};
  const Rect name{left ? 13 : 148, 128, 74, 50};
  if (up(g, prev)) pair(g, k_touchKeyLeft);
  if (up(g, next)) pair(g, k_touchKeyRight);
  if (up(g, name)) pair(g, k_touchKeyFire);
  rightSoft(g);
}

void mapTableChoice(cGame& g) {
  const Rect button{103, 285, 44, 44};
  // The soft-key highlights are only updated while the pointer lies in this area.
  if (contains({0, 0, 240, 360}, g.pointerX, g.pointerY)) {
    g.stylus.leftSoftHighlight = down(g, button);
    rightSoftHighlight(g);
  }
  // The middle button plays, the side areas step the table.
  if (up(g, button)) pair(g, k_touchKeyLeftSoft);
  if (up(g, {15, 186, 40, 55})) pair(g, k_touchKeyLeft);
  if (up(g, {185, 186, 40, 55})) pair(g, k_touchKeyRight);
  rightSoft(g);
}

void mapStakeChoice(cGame& g) {
  // Saved on every pass before a touch can change the level, so refreshStakeSelection hides the
  // right mark.
  g.setup.previousStakeLevel = g.setup.stakeLevel;
  // Touch position of each level's seat picture; the fifth entry moves when seat 5 is the skipped
  // seat.
  const int32_t seats[8][2] = {
      {0, 125},   {5, 175},   {55, 155}, {70, 202}, {g.setup.skippedSeat == 5 ? 125 : 100, 105},
      {130, 200}, {160, 155}, {200, 224}};
  bool touched = false;
  for (int32_t level = 0; level < 8; ++level) {
    if (down(g, {seats[level][0], seats[level][1], 40, 40})) {
      g.setup.stakeLevel = level;
      touched = true;
      break;
    }
  }
  const Rect button{155, 85, 44, 44};
  leftSoftHighlight(g, button, true);
  rightSoftHighlight(g, true);
  // The selection is refreshed only when a seat was touched.
  if (touched) refreshStakeSelection(g);
  // Releasing the play button acts as fire, which updateStakeSelection handles like select, notice
  // and lock checks included.
  if (up(g, button)) pair(g, k_touchKeyFire);
  rightSoft(g);
}

// The versus screen: a tap goes on with key 4, the back key goes back.
void mapVersus(cGame& g) { mapWholeScreenBesideBack(g, k_touchKeyFineTurnB); }

}  // namespace

// Each entry ties a state to its enter, update, paint and touch-mapping handlers; the rule-set
// choice can also open over a match and asks isRulesPanelPlain for its panel.
extern const cGameScreen k_screenRulesChoice = {.state = k_stateRulesChoice,
                                                .update = updateRulesSelection,
                                                .paint = paintRulesSelection,
                                                .mapTouch = mapRulesChoice,
                                                .enter = enterRulesSelection,
                                                .traits = kScreenOverMatch,
                                                .plainPanel = isRulesPanelPlain};
extern const cGameScreen k_screenCharacterSelect = {.state = k_stateCharacterSelect,
                                                    .update = updateCharacterSelection,
                                                    .paint = paintCharacterSelection,
                                                    .mapTouch = mapCharacterSelect,
                                                    .enter = enterCharacterSelection};
extern const cGameScreen k_screenPlayerChoice = {.state = k_statePlayerChoice,
                                                 .update = updatePlayerChoice,
                                                 .paint = paintPlayerChoice,
                                                 .mapTouch = mapNoButtons,
                                                 .enter = enterPlayerChoice};
extern const cGameScreen k_screenTableChoice = {.state = k_stateTableChoice,
                                                .update = updateTableSelection,
                                                .paint = paintTableSelection,
                                                .mapTouch = mapTableChoice,
                                                .enter = enterTableSelection};
extern const cGameScreen k_screenStakeChoice = {.state = k_stateStakeChoice,
                                                .update = updateStakeSelection,
                                                .paint = paintStakeSelection,
                                                .mapTouch = mapStakeChoice,
                                                .enter = enterStakeSelection};
// The versus screen carries kScreenPassedThrough.
extern const cGameScreen k_screenVersus = {.state = k_stateVersus,
                                           .update = updateVersus,
                                           .paint = paintVersus,
                                           .mapTouch = mapVersus,
                                           .enter = enterVersus,
                                           .traits = kScreenPassedThrough};

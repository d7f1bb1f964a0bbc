/*
 * Builds the game every achievement test runs on: after the menu fixture's set-up it gives the
 * text slots short known strings, adds the two notice interfaces and any a subclass adds through
 * addScreens, loads them, and writes default settings before loading them back. The helpers read a
 * notice plate's x and visibility from the loaded interface and paint the notices onto the current
 * target.
 */
#include "tests/game/achievements/AchievementFixture.h"

#include <string_view>

#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameAchievements.h"
#include "game/Korvane/cGame/cGameFrontEnd.h"
#include "game/Korvane/cGame/cGameInterfaces.h"
#include "game/Korvane/cGame/cGameSave.h"
#include "game/Korvane/cGamePlay/MatchSetup.h"

void AchievementTest::SetUp() {
  MenuTest::SetUp();
  std::vector<std::string> texts(700);
  for (int id = 0; id < k_achievementCount; ++id) {
    // Each achievement's title and description get its id behind a letter (id 12 gives "T12" and
    // "D12"), so a test can tell which text was painted.
    texts[k_textAchievementTitle0 + id] = std::to_string(id).insert(0, 1, 'T');
    texts[k_textAchievementDesc0 + id] = std::to_string(id).insert(0, 1, 'D');
  }
  const struct {
    int id;
    std::string_view text;
  } fixed[] = {{k_textNoticeLine, "N"},         {k_textCategoryName0, "CA"}, {k_textCategoryName0 + 1, "CB"},
               {k_textCategoryName0 + 2, "CC"}, {k_textPercent, "%n%%"},     {k_textCompletionBlink, "B"},
               {k_textCompletionLine, "L"}};
  for (const auto& f : fixed) texts[f.id] = f.text;
  putTexts(texts);
  std::vector<Interface> interfaces(k_ifCompletionNotice + 1);
  interfaces[k_ifAchievementNotices] = noticeInterface();
  interfaces[k_ifCompletionNotice] = completionInterface();
  addScreens(interfaces);
  load(interfaces, 0);
  resetSettings(*game);  // a save file with the defaults
  loadSettings(*game);
  game->match.gameType = k_gameTypeCareer;
}

int AchievementTest::plateX(int s) { return getInterfaceElementX(*game, k_ifAchievementNotices, k_elNoticeSlot0 + s); }

bool AchievementTest::plateShown(int s) {
  return getInterfaceElement(*game, k_ifAchievementNotices, k_elNoticeSlot0 + s)[F::kWordParams + F::kSpriteVisible] !=
         0;
}

void AchievementTest::paintNotices() {
  // The clip is reset to the current target first, so a clip left by an earlier paint cannot cut
  // the notices.
  game->resetClip(currentTarget(*game));
  paintAchievementNotices(*game);
}

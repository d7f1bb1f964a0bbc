#include "tests/game/achievements/AchievementFixture.h"

#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameAchievements.h"
#include "game/Korvane/cGame/cGameFrontEnd.h"
#include "game/Korvane/cGame/cGameInterfaces.h"
#include "game/Korvane/cGame/cGameSave.h"
#include "game/Korvane/cGamePlay/MatchSetup.h"

void AchievementTest::SetUp() {
  MenuTest::SetUp();
  std::vector<std::string> texts(700);
  for (int id = 0; id < 30; ++id) {
    texts[330 + id] = std::to_string(id).insert(0, 1, 'T');
    texts[360 + id] = std::to_string(id).insert(0, 1, 'D');
  }
  texts[329] = "N";
  texts[322] = "CA";
  texts[323] = "CB";
  texts[324] = "CC";
  texts[325] = "%n%%";
  texts[657] = "B";
  texts[658] = "L";
  putTexts(texts);
  std::vector<Interface> interfaces(51);
  interfaces[49] = noticeInterface();
  interfaces[50] = completionInterface();
  addScreens(interfaces);
  load(interfaces, 0);
  resetSettings(*game);  // a save file with the defaults
  loadSettings(*game);
  game->match.gameType = k_gameTypeCareer;
}

int AchievementTest::plateX(int s) { return getInterfaceElementX(*game, 49, s); }

bool AchievementTest::plateShown(int s) {
  return getInterfaceElement(*game, 49, s)[F::kWordParams + F::kSpriteVisible] != 0;
}

void AchievementTest::paintNotices() {
  game->resetClip(currentTarget(*game));
  paintAchievementNotices(*game);
}

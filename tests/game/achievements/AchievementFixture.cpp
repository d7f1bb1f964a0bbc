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
  for (int id = 0; id < 30; ++id) {
    texts[330 + id] = std::to_string(id).insert(0, 1, 'T');
    texts[360 + id] = std::to_string(id).insert(0, 1, 'D');
  }
  const struct {
    int id;
    std::string_view text;
  } fixed[] = {{329, "N"}, {322, "CA"}, {323, "CB"}, {324, "CC"}, {325, "%n%%"}, {657, "B"}, {658, "L"}};
  for (const auto& f : fixed) texts[f.id] = f.text;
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

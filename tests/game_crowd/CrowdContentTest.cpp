/*
 * Checks that the built content, from the unit template and crowd object to the runner table, HUD,
 * finish card and walls, has the tags, layers, parts and starting values the crowd's rules depend
 * on. Each test boots the shared world and then inspects the objects it made. The save test
 * differs: it writes its flags before booting and runs one frame afterwards, because the runner
 * table is read in the crowd's start step.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "CrowdWorld.h"
#include "content/cards/CardTables.h"
#include "game/core/KeyStore.h"
#include "game/crowd/FinishWallManager.h"

using engine::GameObject;
using engine::LogCapture;
using engine::LogLevel;

namespace {
// Adds nothing to the shared world; it gives these tests a suite name of their own.
struct CrowdContentTest : crowdtest::CrowdWorld {};
}  // namespace

TEST_F(CrowdContentTest, TheUnitIsATaggedTriggerOnTheCrowdLayerStandingOnTheRoadInItsRunnersPicture) {
  // Opened before Boot so that warnings raised while the content is being built are counted.
  LogCapture log;
  Boot();
  EXPECT_EQ(log.Count(LogLevel::Warning), 0) << "a picture is missing from the built assets";
  EXPECT_EQ(unitTemplate->tag, "Chibi");
  EXPECT_EQ(unitTemplate->layer, content::kCrowdLayer);
  EXPECT_NE(unitTemplate->GetComponent<game::Chibi>(), nullptr);
  auto* box = unitTemplate->GetComponent<engine::BoxCollider>();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isTrigger);
  EXPECT_EQ(unitTemplate->transform().position().y, 0.0f);  // the layout's height: the road
  auto* picture = unitTemplate->GetComponent<engine::SpriteRenderer>();
  ASSERT_NE(picture, nullptr);
  ASSERT_NE(picture->sprite, nullptr);
  EXPECT_FALSE(picture->sprite->texturePath.empty());
  // The crowd layer ignores itself, so units packed side by side raise no contacts with one
  // another.
  EXPECT_TRUE(world->physics.GetIgnoreLayerCollision(content::kCrowdLayer, content::kCrowdLayer));
}

TEST_F(CrowdContentTest, TheCrowdObjectHidesItsMarkerNotItsUnitsAndNeverCountsAsAUnit) {
  Boot();
  game::ChibiManager& c = crowd();
  engine::Transform& root = c.transform();
  // Checked before GetChild(0), which needs a child to be there.
  ASSERT_GE(root.childCount(), 3);
  EXPECT_NE(root.GetChild(0), c.chibiParent.get()) << "child 0 is hidden at the end of the run";
  EXPECT_TRUE(c.chibiParent->IsChildOf(root));
  // The root shares the units' layer but not their tag, so code that picks out units by tag passes
  // over it.
  EXPECT_NE(root.gameObject().tag, "Chibi");
  EXPECT_EQ(root.gameObject().layer, content::kCrowdLayer);
  auto* trigger = root.GetComponent<engine::BoxCollider>();
  ASSERT_NE(trigger, nullptr);
  EXPECT_LT(trigger->size.x, 1.0f) << "narrow: of a gate pair it touches the one under its centre";
  // At a scale of one, the local offsets of the units below are also distances in the world.
  EXPECT_EQ(root.localScale(), engine::Vector3::One());
  EXPECT_GT(c.swipeSensitivity, 0.0f);
  EXPECT_GT(c.DistanceFactor, 0.0f);
  EXPECT_NEAR(c.Radius, 2.39996f, 1e-5f);
}

TEST_F(CrowdContentTest, TheTwelveRunnersHaveTheirPicturesAndNamesThatCollideWithNoKey) {
  Boot();
  ASSERT_EQ(characters->chibiDatas.size(), 12u);
  // A runner's flags are saved under its bare name and under the name plus "isClear". Those
  // entries share one key space with the game's own keys, so a runner named like one of them would
  // overwrite it.
  std::set<std::string> reserved = {game::KeyStore::TeamSizeKey, game::KeyStore::IncomeUpgradeKey,
                                    game::KeyStore::SelectedChibiKey, game::KeyStore::CoinKey,
                                    game::KeyStore::StageKey, game::KeyStore::FillAmountKey,
                                    game::KeyStore::ChibiOpenKey};
  // The picture name of each card grade is reserved too, so no runner may share a name with a card
  // picture.
  for (const game::CardData& card : cards->cardList)
    for (const game::Card& grade : card.Grades) reserved.insert(grade.Sprite->name);
  std::set<std::string> names;
  for (const game::ChibiData& c : characters->chibiDatas) {
    SCOPED_TRACE(c.Name);
    ASSERT_NE(c.Sprite, nullptr);
    EXPECT_FALSE(c.Sprite->texturePath.empty());
    EXPECT_NE(c.Illustration, nullptr);
    // The insert reports false when the name is already in the set, which is how a duplicate is
    // found.
    EXPECT_TRUE(names.insert(c.Name).second) << "names are unique";
    EXPECT_EQ(reserved.count(c.Name), 0u);
    EXPECT_EQ(reserved.count(c.Name + "isClear"), 0u);
  }
}

TEST_F(CrowdContentTest, LoadDataReadsTheFlagsFromTheSaveAndTheStageCharacterIsTheFirstNotCleared) {
  // The save holds both flags for Rocco, only the unlock for Hoppy, and nothing for the first
  // runner, whose flags must therefore come from the loading code.
  store.Save("Rocco", engine::SaveValue(true), "SaveFile.disk");
  store.Save("RoccoisClear", engine::SaveValue(true), "SaveFile.disk");
  store.Save("Hoppy", engine::SaveValue(true), "SaveFile.disk");
  Boot();
  Frames(1);  // the crowd's start step loads the table
  const auto& list = characters->chibiDatas;
  EXPECT_TRUE(list[0].isUnlocked && list[0].isClear) << "the first runner is always available";
  EXPECT_TRUE(list[1].isUnlocked && list[1].isClear);
  EXPECT_TRUE(list[2].isUnlocked);
  EXPECT_FALSE(list[2].isClear);
  // With no saved entry both flags stay false, so loading does not open runners beyond the first
  // by itself.
  EXPECT_FALSE(list[3].isUnlocked || list[3].isClear);
  // Entries 0 and 1 are cleared, so the search stops at entry 2, although entry 3 is not cleared
  // either.
  EXPECT_EQ(crowd().GetStageChibi(), &list[2]);
  // Shown on the card from the start: the stage's card at its lowest grade.
  EXPECT_EQ(card.card->GetComponent<engine::SpriteRenderer>()->sprite->name, "card_01_meadow_low");
}

TEST_F(CrowdContentTest, TheHudStartsOnTheStartMenuWithTheFailurePanelAndGradeBarHidden) {
  Boot();
  ASSERT_NE(hud.ui, nullptr);
  // The menu is tested through its parents because it must really be showing; for the panel and
  // the bar, their own switch being off is enough to hide them.
  EXPECT_TRUE(hud.mainMenu->activeInHierarchy());
  EXPECT_FALSE(hud.diedPanel->activeSelf());
  EXPECT_FALSE(hud.gradeSlider->gameObject().activeSelf());
  EXPECT_EQ(hud.gradeTxt->text, "1");
  // With a range of 0 to 1, the bar takes its value as a fraction.
  EXPECT_EQ(hud.gradeSlider->minValue(), 0.0f);
  EXPECT_EQ(hud.gradeSlider->maxValue(), 1.0f);
  // The UI script must hold this very panel, or a failed run would open something else.
  EXPECT_EQ(hud.ui->diedPanel.get(), hud.diedPanel);
  // One wired listener means that a press starts the run once; none would leave the button dead.
  EXPECT_EQ(hud.startButton->onClick.persistentCount(), 1);
}

TEST_F(CrowdContentTest, TheFinishCardAndWallsAreWhatTheCrowdsRulesExpect) {
  Boot();
  EXPECT_NE(card.card->GetComponent<engine::SpriteRenderer>(), nullptr);
  // Both effects have to wait for the code to play them, or they would go off as the scene loads.
  EXPECT_FALSE(card.landing->playOnAwake);
  EXPECT_FALSE(card.upgrade->playOnAwake);
  game::FinishWallManager& row = content::CreateFinishWalls(*world, road(), 20);
  row.transform().SetLocalPosition({0, 0, 300});
  // The loop covers each child of the row, so an untagged helper object placed directly under it
  // would fail here.
  for (engine::Transform* wall : row.transform().children()) {
    EXPECT_EQ(wall->gameObject().tag, "FinishWall");
    auto* box = wall->GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_GE(box->size.x, 8.0f) << "road-wide";
    EXPECT_NE(wall->GetComponent<engine::MeshRenderer>(), nullptr);
  }
  // Labels count down along the row, so 20 walls run from #20 at the front to #1 at the back.
  EXPECT_EQ(row.texts.front()->text, "#20");
  EXPECT_EQ(row.texts.back()->text, "#1");
}

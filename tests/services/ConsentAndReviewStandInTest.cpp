// The consent and review stand-ins on their own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "save/MemorySaveStore.h"
#include "services/LocalConsentSdk.h"
#include "services/LocalReviewService.h"

using engine::ConsentStatus;
using engine::PrivacyOptionsRequirementStatus;
using platform::ConsentStandInSettings;
using platform::LocalConsentSdk;
using platform::ReviewStandInSettings;

namespace {

// The environment variable wins over the path compiled in. Only an unset variable falls through;
// one set to an empty string is returned as it is.
const char* BuildAssets() {
  if (const char* assets = std::getenv("CROWDRUN_BUILD_ASSETS")) return assets;
  return CROWDRUN_TEST_BUILD_ASSETS;
}

// Each test calls Make itself, because the settings differ. The store belongs to the fixture, not
// to the service, so it survives when a test rebuilds the service.
struct ConsentStandIn : ::testing::Test {
  platform::MemorySaveStore store;
  engine::World world;
  std::unique_ptr<LocalConsentSdk> sdk;
  // One entry per callback, in order of arrival; an empty optional means the call ended without an
  // error.
  std::vector<std::optional<engine::FormError>> answers;

  // make_unique builds the new service before the assignment destroys the old one, so a test that
  // plays a relaunch resets sdk first.
  void Make(ConsentStandInSettings settings) {
    world.time.fixedStep = 1.0f / 60;
    world.resources.SetRoot(BuildAssets());
    sdk = std::make_unique<LocalConsentSdk>(world, &store, settings);
  }
  // Members are destroyed in reverse order, so without this answers would go before sdk, while
  // callbacks from Record still point at this fixture.
  void TearDown() override { sdk.reset(); }
  engine::ConsentCallback Record() {
    return [this](std::optional<engine::FormError> e) { answers.push_back(std::move(e)); };
  }
};

TEST_F(ConsentStandIn, TheRegionDecidesAndTheAnswerOutlivesTheService) {
  ConsentStandInSettings s;
  s.region = ConsentStandInSettings::Region::EEA;
  Make(s);
  EXPECT_EQ(sdk->consentStatus(), ConsentStatus::Unknown);
  EXPECT_FALSE(sdk->CanRequestAds());
  sdk->Update({}, Record());
  EXPECT_TRUE(answers.empty()) << "answers come in a later frame";
  world.RunFrames(1);
  ASSERT_EQ(answers.size(), 1u);
  // This tests that the optional is empty, meaning no error came back; it does not read a yes or
  // no from the player.
  EXPECT_FALSE(answers[0]);
  EXPECT_EQ(sdk->consentStatus(), ConsentStatus::Required);
  EXPECT_EQ(sdk->privacyOptionsRequirementStatus(), PrivacyOptionsRequirementStatus::Required);
  sdk->LoadAndShowConsentFormIfRequired(Record());
  EXPECT_TRUE(sdk->formVisible());
  EXPECT_TRUE(sdk->form()->activeInHierarchy());
  world.RunFrames(30);
  EXPECT_EQ(answers.size(), 1u) << "the form waits for the player";
  // The button is looked up by object name, Card and then ConsentButton, so these names in the
  // form must stay in step with this test.
  auto* consentButton = sdk->form()->transform().Find("Card")->Find("ConsentButton")->gameObject().GetComponent<engine::ui::Button>();
  ASSERT_NE(consentButton, nullptr);
  consentButton->Click();
  world.RunFrames(1);
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_FALSE(answers[1]);
  EXPECT_FALSE(sdk->formVisible());
  EXPECT_EQ(sdk->consentStatus(), ConsentStatus::Obtained);
  EXPECT_TRUE(sdk->CanRequestAds());

  // Only the service is dropped. The store stays, so what the new one knows before any update must
  // have been read from there.
  sdk.reset();  // the next launch
  Make(s);
  EXPECT_EQ(sdk->consentStatus(), ConsentStatus::Obtained) << "known before any update";
  EXPECT_TRUE(sdk->CanRequestAds());
  // Comparing with an optional that holds true tells a yes apart from both a stored no and no
  // answer at all.
  EXPECT_EQ(sdk->storedAnswer(), std::optional<bool>(true));
  sdk->Reset();
  EXPECT_FALSE(store.KeyExists("personalizedAds", LocalConsentSdk::kFile));
  EXPECT_FALSE(store.KeyExists("consentStatus", LocalConsentSdk::kFile));
  EXPECT_EQ(sdk->consentStatus(), ConsentStatus::Unknown);
}

TEST_F(ConsentStandIn, ErrorsComeBackAsFormErrors) {
  Make({});
  world.application.internetReachability = engine::NetworkReachability::NotReachable;
  sdk->Update({}, Record());
  // The network is back before the second call, so its error has to come from updateError and not
  // from reachability.
  world.application.internetReachability = engine::NetworkReachability::ReachableViaLocalAreaNetwork;
  ConsentStandInSettings failing;
  failing.updateError = true;
  sdk->SetSettings(failing);
  sdk->Update({}, Record());
  sdk->ShowPrivacyOptionsForm(Record());  // nothing required outside the consent regions
  world.RunFrames(2);
  // No frame ran between the three calls, so their answers arrive together and are matched to the
  // calls by position.
  ASSERT_EQ(answers.size(), 3u);
  ASSERT_TRUE(answers[0] && answers[1] && answers[2]);
  EXPECT_EQ(answers[1]->message, "Consent information could not be updated: the consent server did not answer.");
  EXPECT_EQ(answers[2]->message, "Privacy options are not required for this player.");
  EXPECT_EQ(sdk->formsShown(), 0);
}

TEST_F(ConsentStandIn, AnUnreadableStoredAnswerAsksAgain) {
  store.Save("personalizedAds", int32_t{7}, LocalConsentSdk::kFile);
  // The saved 7 and the log capture both come before Make, so a warning given while the service is
  // built is caught too.
  engine::LogCapture log;
  Make({});
  EXPECT_EQ(sdk->consentStatus(), ConsentStatus::Unknown);
  EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "LocalConsentSdk: the stored consent answer is unreadable, asking again"));
}

TEST_F(ConsentStandIn, HeadlessRunsAnswerTheFormByThemselves) {
  ConsentStandInSettings s;
  s.region = ConsentStandInSettings::Region::EEA;
  // This is the answer to give, not a switch that turns answering off: the test ends with a stored
  // false.
  s.autoAnswer = false;
  s.autoAnswerFrames = 5;
  Make(s);
  sdk->Update({}, Record());
  world.RunFrames(1);
  sdk->LoadAndShowConsentFormIfRequired(Record());
  // With autoAnswerFrames at 5, the form must still be up after 4 frames and gone after 4 + 3 = 7.
  world.RunFrames(4);
  EXPECT_TRUE(sdk->formVisible());
  world.RunFrames(3);
  EXPECT_FALSE(sdk->formVisible());
  EXPECT_EQ(sdk->storedAnswer(), std::optional<bool>(false));
  // One answer is from Update and the other from the form.
  EXPECT_EQ(answers.size(), 2u);
}

struct ReviewStandIn : ::testing::Test {
  engine::World world;
  std::unique_ptr<platform::LocalReviewService> service;
  void Make(ReviewStandInSettings settings) {
    world.time.fixedStep = 1.0f / 60;
    world.resources.SetRoot(BuildAssets());
    service = std::make_unique<platform::LocalReviewService>(world, settings);
  }
  void TearDown() override { service.reset(); }
};

TEST_F(ReviewStandIn, OutcomesOfARequest) {
  // info says whether a ReviewInfo object is expected. NoInfo pairs NoError with a null pointer,
  // so the code alone does not tell a caller that a review can be launched.
  struct Case {
    ReviewStandInSettings::Outcome outcome;
    engine::ReviewErrorCode code;
    bool info;
  };
  for (const Case c : {Case{ReviewStandInSettings::Outcome::Success, engine::ReviewErrorCode::NoError, true},
                       Case{ReviewStandInSettings::Outcome::NoInfo, engine::ReviewErrorCode::NoError, false},
                       Case{ReviewStandInSettings::Outcome::Error, engine::ReviewErrorCode::ErrorRequestingFlow, false}}) {
    ReviewStandInSettings s;
    s.outcome = c.outcome;
    Make(s);
    // Starts empty on each pass, so "not answered yet" differs from NoError. It sits outside the
    // inner block because the callback writes to it by reference after the manager is gone.
    std::optional<engine::ReviewErrorCode> code;
    bool info = false;
    {
      auto manager = service->CreateReviewManager();
      manager->RequestReviewFlow([&](engine::ReviewErrorCode e, std::shared_ptr<engine::ReviewInfo> i) {
        code = e;
        info = i != nullptr;
      });
    }  // the manager may go right away
    // The answer must be missing after 1 frame and present after 1 + 2 = 3.
    world.RunFrames(1);
    EXPECT_FALSE(code) << "not in the same frame";
    world.RunFrames(2);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(info, c.info);
    // The service goes before the locals its callback refers to, and before the next Make.
    service.reset();
  }
  ReviewStandInSettings s;
  s.outcome = ReviewStandInSettings::Outcome::Throw;
  Make(s);
  EXPECT_THROW(service->CreateReviewManager(), std::runtime_error);
  s.outcome = ReviewStandInSettings::Outcome::Success;
  // Outcome goes back to Success so that creating the manager works and the throw comes from the
  // request itself.
  s.throwOnRequest = true;
  service->SetSettings(s);
  auto manager = service->CreateReviewManager();
  EXPECT_THROW(manager->RequestReviewFlow([](engine::ReviewErrorCode, std::shared_ptr<engine::ReviewInfo>) {}), std::runtime_error);
}

/// Records the pause calls the game would get.
class PauseProbe : public engine::Behaviour<PauseProbe> {
 public:
  // Owned by the test; it must be set before the first pause call, which writes through it
  // unchecked.
  std::vector<bool>* calls = nullptr;
  void OnApplicationPause(bool paused) override { calls->push_back(paused); }
};

TEST_F(ReviewStandIn, TheCardPausesTheGameUntilThePlayerIsBack) {
  ReviewStandInSettings s;
  // With 0 the card does not close by itself: it has to outlast the 60 frames below until a star
  // is clicked.
  s.autoCloseFrames = 0;
  Make(s);
  std::vector<bool> pauses;
  world.CreateGameObject("Probe").AddComponent<PauseProbe>().calls = &pauses;
  auto manager = service->CreateReviewManager();
  // Kept outside the callback because LaunchReviewFlow needs the object the request handed over.
  std::shared_ptr<engine::ReviewInfo> info;
  manager->RequestReviewFlow([&](engine::ReviewErrorCode, std::shared_ptr<engine::ReviewInfo> i) { info = i; });
  world.RunFrames(3);
  ASSERT_NE(info, nullptr);
  int done = 0;
  manager->LaunchReviewFlow(info, [&](engine::ReviewErrorCode e) {
    EXPECT_EQ(e, engine::ReviewErrorCode::NoError);
    ++done;
  });
  EXPECT_TRUE(service->cardVisible());
  // No frame has run since the launch, so the pause must arrive inside LaunchReviewFlow.
  EXPECT_EQ(pauses, std::vector<bool>{true});
  world.RunFrames(60);
  EXPECT_EQ(done, 0);
  auto* star = service->card()->transform().Find("Sheet")->Find("Star4")->gameObject().GetComponent<engine::ui::Button>();
  star->Click();
  world.RunFrames(3);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(service->lastRating(), 4);
  // Exactly one pause and one resume, in that order; a repeated call would also fail here.
  EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
  EXPECT_FALSE(service->cardVisible());
}

}  // namespace

// The consent component on the consent stand-in: the form where the region needs it, once, and
// the answer kept between launches; errors in the popup; the selected function by name.
#include <gtest/gtest.h>

#include <ostream>

#include <memory>
#include <optional>

#include "AdsWorld.h"
#include "content/ui/ConsentUi.h"
#include "game/ads/GDPR.h"
#include "game/core/MethodRegistry.h"
#include "services/LocalConsentSdk.h"

using engine::LogCapture;
using engine::LogLevel;
using platform::ConsentStandInSettings;

namespace {

/// What the consent component calls once ads may be requested.
class ConsentTarget : public engine::Behaviour<ConsentTarget> {
 public:
  // Starts at 0 in each new scene, because every load of the scene creates a new target.
  int calls = 0;
  void AdsAllowed() { ++calls; }
  // Adds 100 instead of 1, so a call that reaches the wrong method can't be mistaken for a call to
  // AdsAllowed in the count.
  void Other() { calls += 100; }
};

// One player's device over several launches. The store and the settings stay while Boot() replaces
// the world and the consent service, so a second Boot() acts as a new launch on the same save
// folder. A test sets settings, online and display before Boot(), which is where they take effect.
struct ConsentWorld {
  platform::MemorySaveStore store;
  std::unique_ptr<engine::World> world;
  std::unique_ptr<platform::LocalConsentSdk> consent;  // after the world: dies first
  ConsentStandInSettings settings;
  bool online = true;
  bool display = true;
  engine::Ref<game::GDPR> gdpr;
  engine::Ref<ConsentTarget> target;

  // The component finds its function by name through this registry, so the name has to be
  // registered before a scene runs. Other is left out on purpose; the last but one test depends on
  // that.
  ConsentWorld() { game::MethodRegistry::Register<ConsentTarget>("AdsAllowed", &ConsentTarget::AdsAllowed); }
  ~ConsentWorld() { Shutdown(); }
  // The consent service is built on a reference to the world, so it has to go before the world
  // does. Resetting an empty pointer does nothing, which lets the first Boot() and the destructor
  // call this too.
  void Shutdown() {
    consent.reset();
    world.reset();
  }
  // Shutdown comes first because assigning a new world would otherwise destroy the old one while
  // the old consent service still refers to it.
  void Boot() {
    Shutdown();
    world = std::make_unique<engine::World>();
    world->time.fixedStep = 1.0f / 60;
    world->resources.SetRoot(adstest::BuildAssets());
    world->application.internetReachability =
        online ? engine::NetworkReachability::ReachableViaLocalAreaNetwork : engine::NetworkReachability::NotReachable;
    consent = std::make_unique<platform::LocalConsentSdk>(*world, &store, settings);
    world->consent = consent.get();
    // Runs on every load of "Game", not only in Boot(). Each load builds a new component and a new
    // target and points gdpr and target at them, so after a restart the tests look at the current
    // scene.
    world->RegisterScene("Game", [this](engine::World& w, engine::Scene&) {
      content::ConsentUiOptions options;
      options.resetButton = true;
      game::GDPR& g = content::CreateConsent(w, options);
      auto& t = w.CreateGameObject("Target").AddComponent<ConsentTarget>();
      // These fields can still be set after CreateConsent returns, because the component starts in
      // the first frame and not when it is created.
      g.targetScript = engine::Ref<engine::Component>(t);
      g.selectedMethodName = "AdsAllowed";
      g.DisplayConsent = display;
      gdpr = engine::Ref<game::GDPR>(g);
      target = engine::Ref<ConsentTarget>(t);
    });
    world->LoadSceneImmediately("Game");
  }
  void Frames(int n) { world->RunFrames(n); }
  engine::GameObject& popup() const { return *gdpr->ErrorPopup; }
  bool privacyButtonOn() const { return gdpr->UpdateConsentButton->interactable; }
};

struct GatherCase {
  const char* name;
  ConsentStandInSettings::Region region;
  bool updateError;
  bool formError;
  bool online;
  bool expectForm;
  int expectCalls;
  // The same text is expected in the popup and at the end of the error line in the log; null means
  // that the popup must be hidden.
  const char* expectPopup;   // the popup's text, or none
  const char* expectStatus;  // the "Consent Status: " line, or none
  bool expectPrivacyButton;
};

// GoogleTest finds this overload by the argument's type and prints the case's name in a failure,
// instead of the bytes of the struct.
void PrintTo(const GatherCase& c, std::ostream* os) { *os << c.name; }

class Gathering : public ::testing::TestWithParam<GatherCase> {};

// Five frames let the gathering reach the form or its end, and five more let the answer through.
// With "needs_consent" the form is up after the first five, Answer(true) closes it and the target
// is called once; with "update_error" no form comes, the popup shows the error and the target is
// not called.
TEST_P(Gathering, FollowsTheRegionTheErrorsAndTheNetwork) {
  const GatherCase& c = GetParam();
  LogCapture log;
  ConsentWorld w;
  w.settings.region = c.region;
  w.settings.updateError = c.updateError;
  w.settings.formError = c.formError;
  w.online = c.online;
  w.Boot();
  w.Frames(5);
  EXPECT_EQ(w.consent->formVisible(), c.expectForm);
  if (c.expectForm) w.consent->Answer(true);
  w.Frames(5);

  EXPECT_EQ(w.target->calls, c.expectCalls);
  EXPECT_EQ(w.popup().activeSelf(), c.expectPopup != nullptr);
  if (c.expectPopup) {
    EXPECT_EQ(w.gdpr->ErrorText->text, c.expectPopup);
    EXPECT_TRUE(log.Has(LogLevel::Error, std::string("Failed to gather consent: ") + c.expectPopup));
  }
  if (c.expectStatus) {
    EXPECT_TRUE(log.Has(LogLevel::Info, std::string("Consent Status: ") + c.expectStatus));
  }
  // The privacy button doesn't follow the call count: "form_error" expects it on with no call
  // made, and "outside_consent_regions" expects one call with the button off.
  EXPECT_EQ(w.privacyButtonOn(), c.expectPrivacyButton);
  EXPECT_EQ(log.Has(LogLevel::Info, "Orvane gathering consent."), c.online);
  EXPECT_EQ(log.Has(LogLevel::Info, "Gathering consent."), c.online);
  // Offline, the component has to stop before it reaches the consent service, so not even an
  // update is requested.
  if (!c.online) {
    EXPECT_EQ(w.consent->updates(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Gathering,
    ::testing::Values(
        GatherCase{"needs_consent", ConsentStandInSettings::Region::EEA, false, false, true, true, 1, nullptr, "Obtained", true},
        GatherCase{"outside_consent_regions", ConsentStandInSettings::Region::Other, false, false, true, false, 1, nullptr,
                   "NotRequired", false},
        GatherCase{"update_error", ConsentStandInSettings::Region::EEA, true, false, true, false, 0,
                   "Consent information could not be updated: the consent server did not answer.", nullptr, false},
        GatherCase{"form_error", ConsentStandInSettings::Region::EEA, false, true, true, false, 0,
                   "The consent form could not be loaded.", nullptr, true},
        GatherCase{"offline", ConsentStandInSettings::Region::EEA, false, false, false, false, 0, nullptr, nullptr, false}),
    [](const ::testing::TestParamInfo<GatherCase>& info) { return std::string(info.param.name); });

TEST(Consent, TheFormShowsOnceAndTheAnswerIsKeptBetweenLaunches) {
  LogCapture log;
  ConsentWorld w;
  w.settings.region = ConsentStandInSettings::Region::EEA;
  w.Boot();
  w.Frames(5);
  ASSERT_TRUE(w.consent->formVisible());
  w.consent->Answer(false);  // "Do not consent" is an answer too
  w.Frames(5);
  // A refusal still leads to the call: the target waits for an answer, not for a yes.
  EXPECT_EQ(w.target->calls, 1);
  // The scene again (a restart): consent is gathered again, the form is not shown.
  w.world->LoadScene("Game");
  w.Frames(8);
  // The restart keeps the same consent service, so its counter still holds the one form from
  // before; a second form would make it 2.
  EXPECT_EQ(w.consent->formsShown(), 1);
  EXPECT_EQ(w.target->calls, 1) << "the new scene's target";

  // A new launch on the same save folder.
  w.Boot();
  w.Frames(8);
  EXPECT_FALSE(w.consent->formVisible());
  // Boot() made a new consent service whose counter starts again, so 0 means that no form was
  // shown in this launch.
  EXPECT_EQ(w.consent->formsShown(), 0);
  // The service is new, so this answer can only have come from the store.
  EXPECT_EQ(w.consent->storedAnswer(), std::optional<bool>(false));
  EXPECT_EQ(w.target->calls, 1);
  EXPECT_TRUE(log.Has(LogLevel::Info, "Consent Status: Obtained"));
  EXPECT_FALSE(w.store.FileExists("SaveFile.disk")) << "the answer lives apart from the game's progress";
  EXPECT_TRUE(w.store.FileExists(platform::LocalConsentSdk::kFile));
}

// The form is opened twice here, first by the gathering and then by the privacy button, and only
// the first may lead to the call.
TEST(Consent, PrivacyOptionsChangeTheAnswerWithoutCallingTheSelectedFunction) {
  ConsentWorld w;
  w.settings.region = ConsentStandInSettings::Region::EEA;
  w.Boot();
  w.Frames(5);
  w.consent->Answer(true);
  w.Frames(5);
  ASSERT_TRUE(w.privacyButtonOn());
  ASSERT_TRUE(w.gdpr->UpdateConsentButton->Click());
  w.Frames(2);
  ASSERT_TRUE(w.consent->formVisible());
  w.consent->Answer(false);
  w.Frames(3);
  EXPECT_EQ(w.consent->storedAnswer(), std::optional<bool>(false));
  // The one call is from the gathering; another from the privacy form would make it 2.
  EXPECT_EQ(w.target->calls, 1);
  EXPECT_FALSE(w.popup().activeSelf());
}

TEST(Consent, ResetForgetsTheAnswerSoTheNextLaunchAsksAgain) {
  ConsentWorld w;
  w.settings.region = ConsentStandInSettings::Region::EEA;
  w.Boot();
  w.Frames(5);
  w.consent->Answer(true);
  w.Frames(5);
  ASSERT_TRUE(w.gdpr->ResetConsentButton->Click());
  // No frame runs between the click and these checks, so the reset, the button's refresh and the
  // removal of the key all have to happen inside the click.
  EXPECT_EQ(w.consent->consentStatus(), engine::ConsentStatus::Unknown);
  EXPECT_FALSE(w.privacyButtonOn()) << "refreshed after the reset";
  EXPECT_FALSE(w.gdpr->CanRequestAds());
  EXPECT_FALSE(w.store.KeyExists("personalizedAds", platform::LocalConsentSdk::kFile));
  w.Boot();
  w.Frames(5);
  EXPECT_TRUE(w.consent->formVisible());
}

TEST(Consent, SwitchedOffItTouchesNothing) {
  LogCapture log;
  ConsentWorld w;
  w.settings.region = ConsentStandInSettings::Region::EEA;
  w.display = false;
  w.Boot();
  w.Frames(10);
  EXPECT_EQ(w.consent->updates(), 0);
  // With no listeners, a press on either button can't reach the component.
  EXPECT_EQ(w.gdpr->UpdateConsentButton->onClick.listenerCount(), 0);
  EXPECT_EQ(w.gdpr->ResetConsentButton->onClick.listenerCount(), 0);
  EXPECT_TRUE(w.popup().activeSelf()) << "not even the popup is hidden";
  // Without its first letter the text matches both "Gathering consent." and "Orvane gathering
  // consent.", so one check covers the two lines.
  EXPECT_FALSE(log.Contains("athering consent"));
}

TEST(Consent, OnlyARegisteredMethodIsCalledByName) {
  ConsentWorld w;
  w.Boot();
  // The name is changed before the first frame, so the gathering itself already runs with the
  // unregistered name.
  w.gdpr->selectedMethodName = "Other";  // public, but never registered: nothing happens
  w.Frames(10);
  EXPECT_EQ(w.target->calls, 0);
  w.gdpr->selectedMethodName = "AdsAllowed";
  w.gdpr->CallSelectedFunction();
  EXPECT_EQ(w.target->calls, 1);
  // With no target the call has to do nothing, even though the name is registered; the count stays
  // at 1.
  w.gdpr->targetScript = nullptr;
  w.gdpr->CallSelectedFunction();
  EXPECT_EQ(w.target->calls, 1);
}

TEST(Consent, TheShippedTargetLoadsTheBannerOnceAdsAreAllowed) {
  adstest::AdsWorld game;
  platform::LocalConsentSdk* consent = nullptr;
  std::unique_ptr<platform::LocalConsentSdk> owned;
  // The target and the method name are not set here, unlike in ConsentWorld, so this test covers
  // the wiring that CreateConsent makes by itself.
  game.extraGame = [&](engine::World& w) { content::CreateConsent(w); };
  game.Boot();  // the consent service is attached after the first scene: the component starts in the first frame
  owned = std::make_unique<platform::LocalConsentSdk>(*game.world, &game.store);
  consent = owned.get();
  game.world->consent = consent;
  // The strip may not exist yet in the first frames, so the pointer is checked before its active
  // state.
  ASSERT_TRUE(game.StepUntil([&] { return game.ads->bannerStrip() && game.ads->bannerStrip()->activeSelf(); }, 120));
  // The service refers to the world inside game, so it is released while that world is still
  // there.
  owned.reset();
}

}  // namespace

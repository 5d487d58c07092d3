// The finish card's grade chain: the crowd that lands on the card is spent to raise the card's
// grade (20, 40 and 250 units), every grade reached unlocks its picture, and the chain ends short
// of a grade (the completion panel without advancing, or the premium offer) or with the card's
// closing sequence, which opens the completion panel that advances the stage.
#include <algorithm>
#include <string>

#include "engine/Log.h"
#include "game/ads/AdsManager.h"
#include "game/core/DiskCacheManager.h"
#include "game/crowd/ChibiManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/UIManager.h"

namespace game {

using engine::Vector3;

namespace {
constexpr int32_t kLastGrade = static_cast<int32_t>(CardGrade::Premium);
}  // namespace

void ChibiManager::Start() {
  // The stage's character: the first one whose reward is not settled yet.
  if (chibiTable) {
    chibiTable->LoadData();
    auto& characters = chibiTable->ChibiDatas();
    if (!characters.empty()) {
      chibiData = &characters.front();
      for (ChibiData& c : characters) {
        if (!c.isClear) {
          chibiData = &c;
          break;
        }
      }
    }
  }
  StartCardStep();
}

void ChibiManager::StartCardStep() {
  GameManager* game = Game();
  if (!game) return;
  const CardData* cardData = game->GetCardData(game->Stage - 1);
  if (cardData && !cardData->Grades.empty()) SetCardSprite(cardData->Grades.front().Sprite);
}

void ChibiManager::SetCardSprite(const engine::Sprite* sprite) {
  engine::Transform* cardTransform = card.get();
  if (!sprite || !cardTransform) return;
  if (auto* renderer = cardTransform->gameObject().GetComponentInChildren<engine::SpriteRenderer>(true))
    renderer->sprite = sprite;
}

void ChibiManager::ShowCardGrade(const CardData* cardData, int32_t grade) {
  SetCardSprite(cardData->GetCardSprite(static_cast<CardGrade>(grade)));
}

void ChibiManager::SaveGradeUnlocked(const CardData* cardData, int32_t grade) {
  const engine::Sprite* sprite = cardData->GetCardSprite(static_cast<CardGrade>(grade));
  if (!sprite) return;
  if (DiskCacheManager* cache = DiskCacheManager::Instance()) {
    cache->Save(sprite->name, true);
  } else {
    engine::Log::Error("ChibiManager: DiskCacheManager not found, card grade " + sprite->name + " not saved");
  }
}

void ChibiManager::CardAnimation() {
  GameManager* game = Game();
  // Only the first landing of a run acts: it stops the run.
  if (!game || !game->State) return;
  game->State = false;
  const CardData* cardData = game->GetCardData(game->Stage - 1);
  if (engine::ui::Slider* slider = gradeSlider.get()) {
    slider->SetValue(0.0f);
    // The bar belongs to the card's moment: the scene keeps it hidden during the run.
    slider->gameObject().SetActive(true);
  }
  gradeFill_ = 0.0f;
  AnimateGradeUp(cardData, 0);
}

void ChibiManager::AnimateGradeUp(const CardData* cardData, int32_t grade) {
  if (!cardData || static_cast<int32_t>(cardData->Grades.size()) <= kLastGrade) {
    engine::Log::Error("ChibiManager: the stage's card needs four grades; the card chain cannot run");
    return;
  }
  SaveGradeUnlocked(cardData, grade);  // the grade the crowd has reached
  cardGradeReached_ = std::max(cardGradeReached_, grade);
  const int32_t cost = GradeCost(grade);
  const float fill = static_cast<float>(ChibiCount.Value()) / static_cast<float>(cost);
  const float to = std::min(fill, 1.0f);
  const float seconds = GradeFillSeconds(grade);

  engine::Tween bar;
  if (engine::ui::Slider* slider = gradeSlider.get()) {
    bar = engine::DOValue(*slider, to, seconds);
  } else {
    bar = world().Service<engine::TweenManager>().Float([this] { return gradeFill_; },
                                                        [this](float v) { gradeFill_ = v; }, to, seconds, id());
  }
  const engine::Ref<ChibiManager> self(this);
  bar.SetEase(engine::Ease::Linear).OnComplete([self, cardData, grade, cost, fill] {
    if (ChibiManager* crowd = self.get()) crowd->GradeStepDone(cardData, grade, cost, fill);
  });
}

void ChibiManager::GradeStepDone(const CardData* cardData, int32_t grade, int32_t cost, float fill) {
  GameManager* game = Game();
  if (fill < 1.0f && grade <= 1) {
    // Short of Middle or High: the completion panel without advancing the stage.
    if (game) game->State = false;
    HideFirstChild();
    ShowInterstitial();
    ShowCompletedPanel(false, nullptr);
    return;
  }
  if (fill < 1.0f) {
    // Short of Premium: the offer of the premium grade, once the crowd is back at its own size.
    const engine::Ref<ChibiManager> self(this);
    engine::DOScale(transform(), Vector3::One(), 0.5f).OnComplete([self] {
      ChibiManager* crowd = self.get();
      if (!crowd) return;
      if (UIManager* ui = UIManager::TryInstance(crowd->world())) {
        ui->ShowPremiumPanel();
      } else {
        engine::Log::Warning("ChibiManager: no UIManager, the premium offer cannot open");
      }
    });
    return;
  }
  if (engine::ParticleSystem* effect = upgrade.get()) effect->Play();
  const int32_t reached = grade + 1;
  cardGradeReached_ = std::max(cardGradeReached_, reached);
  ChibiCount.SetValue(ChibiCount.Value() - cost);
  if (engine::ui::Text* text = gradeTxt.get()) text->text = std::to_string(reached + 1);
  if (engine::ui::Slider* slider = gradeSlider.get()) slider->SetValue(0.0f);
  gradeFill_ = 0.0f;
  ShowCardGrade(cardData, reached);
  if (reached < kLastGrade && ChibiCount.Value() > 0) {
    AnimateGradeUp(cardData, reached);
    return;
  }
  if (engine::ui::Slider* slider = gradeSlider.get()) slider->gameObject().SetActive(false);
  SaveGradeUnlocked(cardData, reached);
  NextChibiAnimation();
}

void ChibiManager::NextChibiAnimation() {
  // From now on count changes neither update the counter nor end the run.
  ChibiCount.Unsubscribe(countToken_);
  // The sequence plays once per scene.
  if (nextChibiSequence != engine::Sequence{}) return;
  // A run that ends on the card shows an interstitial only 30 s or more after the last full-screen ad.
  if (AdsManager* ads = AdsManager::Instance(); ads && ads->FlagInterstitial()) ads->ShowInterstitialAd();
  GameManager* game = Game();
  engine::Transform* cardTransform = card.get();
  if (game) game->State = false;
  if (!cardTransform) {
    engine::Log::Error("ChibiManager: card is not set, the completion panel opens without the card's flight");
    ShowCompletedPanel(true, nullptr);
    return;
  }
  const Vector3 p = cardTransform->position();
  engine::TweenManager& tweens = world().Service<engine::TweenManager>();
  engine::Sequence sequence = tweens.NewSequence(*cardTransform);
  // Squash 0-0.3 s, rise 0.3-0.8 s, the landing effect at 0.8 s, drop towards the camera 0.8-1.3 s.
  sequence.Append(engine::DOScale(*cardTransform, {1.2f, 0.8f, 1.0f}, 0.3f));
  sequence.Append(engine::DOScale(*cardTransform, Vector3::One(), 0.3f));
  sequence.Join(engine::DOMove(*cardTransform, p + Vector3{0, 3, 0}, 0.5f));
  const engine::Ref<engine::ParticleSystem> effect = landing;
  sequence.AppendCallback([effect] {
    if (engine::ParticleSystem* e = effect.get()) e->Play();
  });
  sequence.Append(engine::DOMove(*cardTransform, p + Vector3{0, 0, -5}, 0.5f).SetEase(engine::Ease::OutBounce));
  const engine::Ref<ChibiManager> self(this);
  sequence.OnComplete([self] {
    ChibiManager* crowd = self.get();
    if (!crowd) return;
    const engine::Sprite* shown = nullptr;
    if (engine::Transform* c = crowd->card.get())
      if (auto* renderer = c->gameObject().GetComponentInChildren<engine::SpriteRenderer>(true)) shown = renderer->sprite;
    crowd->ShowCompletedPanel(true, shown);
  });
  nextChibiSequence = sequence;
}

void ChibiManager::ShowInterstitial() {
  AdsManager* ads = AdsManager::Instance();
  if (!ads) {
    // Tools and tests that build the game scene without the first scene's services.
    engine::Log::Info("ChibiManager: no AdsManager, the interstitial is not shown");
    return;
  }
  ads->ShowInterstitialAd();
}

void ChibiManager::ShowCompletedPanel(bool isCompletelyFinish, const engine::Sprite* cardSprite) {
  if (UIManager* ui = UIManager::TryInstance(world())) {
    ui->ShowCompletedPanel(isCompletelyFinish, cardSprite);
  } else {
    engine::Log::Warning("ChibiManager: no UIManager, the completion panel cannot open");
  }
}

}  // namespace game

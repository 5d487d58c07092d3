#include "game/crowd/Chibi.h"

#include "engine/Random.h"
#include "engine/Render.h"
#include "engine/Tween.h"
#include "game/crowd/CameraController.h"
#include "game/crowd/ChibiManager.h"
#include "game/crowd/ChibiPool.h"
#include "game/crowd/EnemyManager.h"
#include "game/crowd/tweeners/ChibiTweener.h"
#include "game/flow/GameManager.h"

namespace game {

using engine::Vector3;

void Chibi::SetColliderEnabled(bool enabled) {
  if (auto* box = GetComponent<engine::BoxCollider>()) box->SetEnabled(enabled);
}

void Chibi::StopTweens() {
  if (padJumps_ > 0) {
    // Its landing will never come: the crowd must not wait for it to re-form.
    const int32_t cut = padJumps_;
    padJumps_ = 0;
    if (ChibiManager* crowd = ChibiManager::TryInstance(world())) crowd->JumpsCutShort(cut);
  }
  world().Service<engine::TweenManager>().KillTweensOf(transform());
}

void Chibi::OnSpawnFromPool() {
  SetColliderEnabled(true);
  if (auto* tweener = GetComponent<ChibiTweener>()) tweener->RestartAnimations();
}

void Chibi::OnReturnToPool() {
  StopTweens();
  SetColliderEnabled(true);
}

void Chibi::ResetState() {
  StopTweens();
  if (auto* body = GetComponent<engine::Rigidbody>()) {
    body->velocity = Vector3::Zero();
    body->angularVelocity = Vector3::Zero();
  }
  SetColliderEnabled(true);
}

void Chibi::killChibi() {
  SetColliderEnabled(false);  // no later contact of this frame can count the unit twice
  if (ChibiManager* crowd = ChibiManager::TryInstance(world()))
    crowd->ChibiCount.SetValue(crowd->ChibiCount.Value() - 1);
  if (ChibiPool* pool = ChibiPool::Instance()) {
    pool->ReturnChibi(this);
  } else {
    world().Destroy(&gameObject());
  }
}

void Chibi::OnTriggerEnter(engine::Collider& other) {
  if (other.CompareTag("Obstacle")) {
    killChibi();
  } else if (other.CompareTag("Enemy")) {
    HitEnemy(other);
  } else if (other.CompareTag("JumpPad")) {
    JumpInPlace();
  } else if (other.CompareTag("FinishWall")) {
    HitWall(other);
  } else if (other.CompareTag("SuperJump")) {
    SuperJump();
  }
}

void Chibi::HitEnemy(engine::Collider& enemyCollider) {
  engine::Transform* group = enemyCollider.transform().parent();
  // An enemy already taken this frame still counts among the group's children until the frame ends.
  if (!group || group->childCount() < 1) return;
  if (auto* box = enemyCollider.GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
  SetColliderEnabled(false);
  // Found before the unit dies: the enemy object is gone at the end of the frame, its group is not.
  EnemyManager* enemies = enemyCollider.GetComponentInParent<EnemyManager>();
  world().Destroy(&enemyCollider.gameObject());
  killChibi();
  if (enemies) enemies->enemyCount.SetValue(enemies->enemyCount.Value() - 1);
}

void Chibi::JumpInPlace() {
  ChibiManager* crowd = ChibiManager::TryInstance(world());
  if (crowd) crowd->JumpingChibi += 1;
  ++padJumps_;
  const Vector3 from = transform().position();
  const engine::Ref<Chibi> self(this);
  engine::DOJump(transform(), from, kJumpPadHeight, 1, kJumpPadSeconds)
      .SetEase(engine::Ease::Flash)
      .OnComplete([self] {
        if (Chibi* unit = self.get()) unit->PadJumpLanded();
      });
}

void Chibi::PadJumpLanded() {
  if (padJumps_ > 0) --padJumps_;  // no longer in the air when the last landing re-forms the crowd
  if (ChibiManager* crowd = ChibiManager::TryInstance(world())) {
    crowd->JumperLanded(transform());
    crowd->JumpingFinish();
  }
}

void Chibi::HitWall(engine::Collider& wall) {
  ++finishWallHitCount;
  if (finishWallHitCount >= kHitsPerWall) KnockWallAway(wall);
  killChibi();  // every hit costs the unit, whether or not the wall goes
}

void Chibi::KnockWallAway(engine::Collider& wallCollider) {
  engine::Transform& wall = wallCollider.transform();
  if (auto* box = wallCollider.GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
  const int a = engine::Random::Range(5, 10);
  const float r = engine::Random::Range(-0.5f, 0.5f);
  Vector3 d = wall.position() - transform().position();
  d = d.Magnitude() > 1e-5f ? d / d.Magnitude() : Vector3::Zero();
  const float fa = static_cast<float>(a);
  // Mostly forward and up, along the unit's run, with a random sideways share.
  const Vector3 to = wall.position() + Vector3{r * d.x * fa, 4.0f * d.y * fa, 5.0f * d.z * fa};

  engine::TweenManager& tweens = world().Service<engine::TweenManager>();
  engine::Sequence knock = tweens.NewSequence(wall);
  knock.Append(engine::DOMove(wall, to, 1.0f).SetEase(engine::Ease::OutQuad));
  knock.Join(engine::DORotate(wall, {0, 360, 360}, 1.0f, engine::RotateMode::Beyond360).SetEase(engine::Ease::OutQuad));
  if (auto* renderer = wall.GetComponent<engine::MeshRenderer>())
    knock.Join(engine::DOFade(*renderer, 0.0f, 1.0f).SetEase(engine::Ease::InQuad));
  const engine::Ref<engine::GameObject> wallObject(wall.gameObject());
  engine::World* w = &world();
  knock.OnComplete([wallObject, w] {
    if (engine::GameObject* o = wallObject.get()) w->Destroy(o);
  });

  if (GameManager* game = GameManager::TryInstance(world())) game->WallCount += 1;
  finishWallHitCount = 0;
}

void Chibi::SuperJump() {
  if (GameManager* game = GameManager::TryInstance(world())) game->Speed = kSuperJumpSpeed;
  CameraController* camera = CameraController::TryInstance(world());
  const Vector3 target = camera ? camera->FinishView + camera->FinishJumpTargetOffset : kFallbackJumpTarget;

  engine::Transform& body = transform();
  const engine::Ref<Chibi> self(this);
  engine::Sequence flight = world().Service<engine::TweenManager>().NewSequence(body);
  flight.Append(engine::DOJump(body, target, kSuperJumpHeight, 1, kSuperJumpSeconds).SetEase(engine::Ease::Flash));
  flight.Join(engine::DOScale(body, body.localScale() * 2.0f, 1.0f)
                  .SetEase(engine::Ease::InOutSine)
                  .OnComplete([self] {
                    // Shrinks away between 1.3 s and 1.9 s of the flight and lands invisible.
                    if (Chibi* unit = self.get())
                      engine::DOScale(unit->transform(), Vector3::Zero(), 0.6f).SetDelay(0.3f).SetEase(engine::Ease::InExpo);
                  }));
  flight.OnComplete([self] {
    Chibi* unit = self.get();
    if (!unit) return;
    // It stays where it landed (at zero scale, still counted) until the crowd returns all its units.
    unit->world().physics.ResetSweep(unit->transform());
    if (ChibiManager* crowd = ChibiManager::TryInstance(unit->world())) crowd->CardAnimation();
  });
}

}  // namespace game

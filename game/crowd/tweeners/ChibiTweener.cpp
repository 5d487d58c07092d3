#include "game/crowd/tweeners/ChibiTweener.h"

#include "engine/World.h"

namespace game {

using engine::Ease;

ChibiTweener::ChibiTweener(const ChibiTweener& o)
    : Behaviour(o),
      IdleScaleY(o.IdleScaleY),
      IdleScaleX(o.IdleScaleX),
      IdleDuration(o.IdleDuration),
      squashScale(o.squashScale),
      animationDuration(o.animationDuration),
      bounceHeight(o.bounceHeight),
      originalScale(o.originalScale),
      originalPos(o.originalPos) {}

void ChibiTweener::Awake() { RecaptureOriginalPosition(); }

void ChibiTweener::Start() {
  // A loop already switched on before the first frame (running, say) is left alone: two loops
  // writing the same scale would fight.
  if (!idleSequence.IsActive() && !runningSequence.IsActive()) Idle();
}

void ChibiTweener::RecaptureOriginalPosition() {
  originalPos = transform().localPosition();
  originalScale = transform().localScale();
}

void ChibiTweener::Idle() {
  engine::Transform& t = transform();
  engine::Sequence seq = world().Service<engine::TweenManager>().NewSequence(t);
  seq.Append(engine::DOScaleY(t, IdleScaleY, IdleDuration).SetEase(Ease::InOutQuad));
  seq.Join(engine::DOScaleX(t, IdleScaleX, IdleDuration).SetEase(Ease::InOutQuad));
  seq.Append(engine::DOScaleY(t, originalScale.y, IdleDuration).SetEase(Ease::InOutQuad));
  seq.Join(engine::DOScaleX(t, originalScale.x, IdleDuration).SetEase(Ease::InOutQuad));
  seq.SetLoops(-1, engine::LoopType::Yoyo);
  seq.OnKill([self = engine::Ref<ChibiTweener>(this)] {
    if (ChibiTweener* me = self.get()) me->transform().SetLocalScale(me->originalScale);
  });
  idleSequence = seq;
}

void ChibiTweener::Running() {
  engine::Transform& t = transform();
  engine::Sequence seq = world().Service<engine::TweenManager>().NewSequence(t);
  seq.Append(engine::DOScaleY(t, squashScale, animationDuration).SetEase(Ease::InOutQuad));
  seq.Join(engine::DOLocalMoveY(t, originalPos.y + bounceHeight, animationDuration).SetEase(Ease::InOutQuad));
  seq.Append(engine::DOLocalMoveY(t, originalPos.y, animationDuration).SetEase(Ease::InOutQuad));
  seq.Join(engine::DOScaleY(t, originalScale.y, animationDuration).SetEase(Ease::InOutQuad));
  seq.SetLoops(-1, engine::LoopType::Yoyo);
  seq.OnKill([self = engine::Ref<ChibiTweener>(this)] {
    if (ChibiTweener* me = self.get()) {
      me->transform().SetLocalScale(me->originalScale);
      me->transform().SetLocalPosition(me->originalPos);
    }
  });
  runningSequence = seq;
}

void ChibiTweener::StartIdleAnimation() {
  runningSequence.Kill();
  runningSequence.Reset();
  if (idleSequence.IsActive()) {
    idleSequence.Restart();
  } else {
    Idle();
  }
}

void ChibiTweener::StartRunningAnimation() {
  idleSequence.Kill();
  idleSequence.Reset();
  if (runningSequence.IsActive()) {
    runningSequence.Restart();
  } else {
    Running();
  }
}

void ChibiTweener::StopAllTween() {
  idleSequence.Kill();
  idleSequence.Reset();
  runningSequence.Kill();
  runningSequence.Reset();
}

void ChibiTweener::RestartAnimations() {
  // Kill first, capture second: a loop still alive is somewhere mid-breath or mid-hop, and taking
  // that pose as the rest pose would shift the next loop by it (a hop would climb a little on
  // every restart). Its kill puts the rest pose back, and whatever moved the object while no loop
  // ran (a new parent, a new slot) is kept.
  StopAllTween();
  RecaptureOriginalPosition();
  transform().SetLocalScale(originalScale);
  transform().SetLocalPosition(originalPos);
  Idle();
}

}  // namespace game

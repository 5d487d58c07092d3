/*
 * Handles a pooled coin's life between uses: a touch by a unit switches its collider off, plays a
 * short shrink-and-rise and hands it back to the pool, and ResetState undoes the leftovers.
 */
#include "game/stage/Coin.h"

#include "engine/Tween.h"
#include "game/flow/GameManager.h"
#include "game/stage/TrackObjectPool.h"

namespace game {

void Coin::ResetState() {
  // Stops an unfinished collect animation, which would otherwise go on shrinking the coin and
  // return it again.
  world().Service<engine::TweenManager>().KillTweensOf(transform());
  if (engine::Rigidbody* body = GetComponent<engine::Rigidbody>()) {
    body->velocity = engine::Vector3::Zero();
    body->angularVelocity = engine::Vector3::Zero();
  }
  if (engine::Collider* collider = GetComponent<engine::Collider>()) collider->SetEnabled(true);
}

void Coin::OnTriggerEnter(engine::Collider& other) {
  if (!other.CompareTag("Chibi")) return;
  // Off at once: the other units touching it in this frame find nothing left to collect.
  if (engine::Collider* collider = GetComponent<engine::Collider>()) collider->SetEnabled(false);

  engine::Transform& self = transform();
  auto& tweens = world().Service<engine::TweenManager>();
  engine::Sequence collect = tweens.NewSequence(self);
  collect.Append(engine::DOScale(self, engine::Vector3::Zero(), kCollectSeconds).SetEase(engine::Ease::InBack));
  collect.Join(engine::DOMoveY(self, self.position().y + kCollectRise, kCollectSeconds).SetEase(engine::Ease::OutCubic));
  collect.OnComplete([coin = engine::Ref<engine::GameObject>(gameObject())] {
    if (TrackObjectPool* pool = TrackObjectPool::Instance()) pool->ReturnCoin(coin.get());
  });

  // Counted at the touch, without waiting for the animation, so a run ending meanwhile still has
  // the coin.
  if (GameManager* game = GameManager::Instance(world())) game->TempCoin += 1;
}

}  // namespace game

#pragma once
// Looks down the road and steers for the better gate of the next choice and away from hazards.
//
// Every frame it scores candidate positions across the road: the count the next gate choice would
// give (the crowd takes the gate under its centre), less the units each hazard ahead would cost
// (the crowd's units whose x falls inside the hazard's reach), plus a little for coins; units that
// take a jump ramp in front of a cactus row are counted as saved. Nearer things weigh more. A
// moving hazard's reach is where the bot expects it while the crowd passes it: it watches each
// hazard's sideways speed and the ends it turns at (the road's edges until it has seen one), and
// runs that motion forward to the time the road brings the hazard to the crowd.
//
// It reads only what a player sees: positions, gate labels, where the crowd's runners stand.
// Its buffers are reserved once, so it adds no allocation to a frame.

#include <array>
#include <vector>

#include "bots/SteeringBot.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace game {
class ChibiManager;
}

namespace sim {

class GreedyBot final : public engine::Behaviour<GreedyBot, SteeringBot> {
 public:
  float lookAhead = 45.0f;      ///< road units in front of the crowd it considers
  float candidateStep = 0.1f;   ///< spacing of the positions it scores (road units)
  float unitHalfWidth = 0.25f;  ///< half a runner's contact width
  float hazardMargin = 0.3f;    ///< extra clearance kept from a hazard's reach
  float coinValue = 0.2f;       ///< a coin is worth this many units
  float moveCost = 0.02f;       ///< per unit of count and road unit moved: keeps the crowd calm

  GreedyBot();
  GreedyBot(const GreedyBot& o);
  void Update() override;

 private:
  // Units per bin of x offset from the crowd's centre, and their running sum.
  static constexpr int kBins = 200;
  static constexpr float kBinWidth = 0.05f;  // covers offsets in [-5, 5)
  struct Watched {
    engine::ObjectId id;
    float x = 0, vx = 0;      // centre x and its speed at the last look
    double seenAt = 0;        // game time of the last look
    float lo = 0, hi = 0;     // the ends it was seen to turn at (the road's edges until then)
    bool turnedLo = false, turnedHi = false;
  };
  struct Hazard {
    float z;       // world z where it begins
    float lo, hi;  // reach in x
    bool ramp;     // a jump ramp: units over it are saved
  };
  struct Choice {
    float z;
    float splitX;  // the seam between the two gates
    float leftLo, rightHi;
    int leftCount, rightCount;
  };
  struct Cluster {
    float z, x;
    int coins;
  };

  void ReserveBuffers();
  void Observe(const game::ChibiManager& crowd, float crowdZ, float speed);
  void BuildHistogram(const game::ChibiManager& crowd, float crowdX);
  /// The hazard's expected centre x `ahead` seconds from now.
  static float Predict(const Watched& w, float ahead);
  /// Units whose centre would lie in [lo, hi] (world x) with the crowd at `x`.
  float UnitsIn(float x, float lo, float hi) const;
  float Score(float x, float currentX, float crowdZ, int count) const;
  Watched& Watch(engine::ObjectId id, float x, double now);
  static float Weight(float dz) { return 1.0f / (1.0f + (dz > 0.0f ? dz : 0.0f) / 15.0f); }

  std::vector<Watched> watched_;
  std::vector<Hazard> hazards_;
  std::vector<Choice> choices_;
  std::vector<Cluster> clusters_;
  std::array<float, kBins + 1> prefix_{};
  float crowdBackZ_ = 0, crowdFrontZ_ = 0;  // world z of the crowd's last and first runners
};

}  // namespace sim

#pragma once
// Internet reachability of a desktop Linux machine, read from the operating system the way
// engines do it: reachable when a network interface is up and running and carries a default
// route (IPv4 or IPv6). No remote host is ever contacted. Carrier-style interfaces (wwan, rmnet,
// ppp) count as carrier data, everything else as the local area network.
//
// It writes world.application.internetReachability at the start of a frame (FramePhase::Input),
// reading the system at most once per `pollSeconds` of real time. A mode forces the answer
// (offline or online) for tests, demos and the --offline / --online flags.
//
// Lifetime: destroy it before its World.

#include <string>
#include <string_view>
#include <vector>

#include "engine/Application.h"
#include "engine/World.h"

namespace platform {

struct ReachabilitySettings {
  enum class Mode { FromOs, ForceOffline, ForceOnline };
  Mode mode = Mode::FromOs;
  float pollSeconds = 1.0f;  ///< real seconds between two reads of the system
};

/// One network interface as the system reports it.
struct NetworkInterfaceState {
  std::string name;
  bool up = false;
  bool running = false;
  bool loopback = false;
};

class OsReachability final : public engine::FrameSystem {
 public:
  explicit OsReachability(engine::World& world, ReachabilitySettings settings = {});
  ~OsReachability() override;
  OsReachability(const OsReachability&) = delete;
  OsReachability& operator=(const OsReachability&) = delete;

  void SetMode(ReachabilitySettings::Mode mode);
  ReachabilitySettings::Mode mode() const { return settings_.mode; }
  void OnFramePhase(engine::FramePhase phase) override;

  /// What the system says right now (the mode aside).
  static engine::NetworkReachability ReadFromOs();
  /// The rule on its own: the text of /proc/net/route and /proc/net/ipv6_route and the interfaces.
  static engine::NetworkReachability FromRoutes(std::string_view ipv4Routes, std::string_view ipv6Routes,
                                                const std::vector<NetworkInterfaceState>& interfaces);
  /// Whether an interface name is a mobile-data link.
  static bool IsCarrierInterface(std::string_view name);

 private:
  void Apply(engine::NetworkReachability fromOs);

  engine::World& world_;
  ReachabilitySettings settings_;
  engine::NetworkReachability lastOs_ = engine::NetworkReachability::NotReachable;
  double sinceRead_ = 0;
  bool read_ = false;
};

}  // namespace platform

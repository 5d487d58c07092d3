/*
 * Checks how the network state reported to the game is worked out and kept up to date. The table
 * cases pass made-up IPv4 and IPv6 route tables and interface lists to the pure function
 * FromRoutes, so their results do not depend on the machine. The test with a live object then
 * follows the value through the world: a forced mode writes it at once and again each frame, and
 * going back to the system's own state takes effect with the next frame. The last test covers the
 * name check that tells carrier interfaces from others.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "services/OsReachability.h"

using engine::NetworkReachability;
using platform::NetworkInterfaceState;
using platform::OsReachability;
using platform::ReachabilitySettings;

namespace {

// Tables are built by putting this header in front of rows. On its own it stands for a readable
// table without routes.
constexpr const char* kV4Header = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
// A machine on a LAN: a default route through eth0 and its subnet.
constexpr const char* kV4Default =
    "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n"
    "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";
// The subnet row of kV4Default without the all-zero destination row, so the default route is all
// that differs between the two cases.
constexpr const char* kV4SubnetOnly = "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";
constexpr const char* kV4Phone = "wwan0\t00000000\t01000A0A\t0003\t0\t0\t0\t00000000\t0\t0\t0\n";
// IPv6: the kernel's own unreachable default on lo (RTF_REJECT), and a real default via eth0.
constexpr const char* kV6LoReject =
    "00000000000000000000000000000000 00 00000000000000000000000000000000 00 00000000000000000000000000000000 ffffffff 00000001 00000000 00200200       lo\n";
// The first row has a real destination and must be passed over; only the second, with zero
// destination and zero prefix length, is a default route.
constexpr const char* kV6Default =
    "fe800000000000000000000000000000 40 00000000000000000000000000000000 00 00000000000000000000000000000000 00000100 00000002 00000000 00000001     eth0\n"
    "00000000000000000000000000000000 00 00000000000000000000000000000000 00 fd000000000000000000000000000001 00000400 00000002 00000000 00000003     eth0\n";

const std::vector<NetworkInterfaceState> kEthUp{{"lo", true, true, true}, {"eth0", true, true, false}};
// Differs from kEthUp in one flag of eth0. The cable_pulled case keeps the default route, so the
// interface's state alone changes the answer.
const std::vector<NetworkInterfaceState> kEthDown{{"lo", true, true, true}, {"eth0", true, false, false}};
const std::vector<NetworkInterfaceState> kPhone{{"lo", true, true, true}, {"wwan0", true, true, false}};

// The tables are std::string so that cases can join a header and rows, or a reject row and a real
// default.
struct RouteCase {
  const char* name;
  std::string v4;
  std::string v6;
  std::vector<NetworkInterfaceState> interfaces;
  NetworkReachability expected;
};

void PrintTo(const RouteCase& c, std::ostream* os) { *os << c.name; }

class Routes : public ::testing::TestWithParam<RouteCase> {};

TEST_P(Routes, ReachableOnlyThroughAnInterfaceThatIsUpWithADefaultRoute) {
  const RouteCase& c = GetParam();
  EXPECT_EQ(OsReachability::FromRoutes(c.v4, c.v6, c.interfaces), c.expected);
}

// In ipv6_only the reject row on lo comes before the real default, so a parser that stopped at the
// first default would answer wrongly. Empty or malformed text must give NotReachable, not an
// error.
INSTANTIATE_TEST_SUITE_P(
    Table, Routes,
    ::testing::Values(
        RouteCase{"lan_default_route", std::string(kV4Header) + kV4Default, kV6LoReject, kEthUp,
                  NetworkReachability::ReachableViaLocalAreaNetwork},
        RouteCase{"subnet_without_gateway", std::string(kV4Header) + kV4SubnetOnly, kV6LoReject, kEthUp,
                  NetworkReachability::NotReachable},
        RouteCase{"cable_pulled", std::string(kV4Header) + kV4Default, "", kEthDown, NetworkReachability::NotReachable},
        RouteCase{"mobile_data", std::string(kV4Header) + kV4Phone, "", kPhone, NetworkReachability::ReachableViaCarrierDataNetwork},
        RouteCase{"ipv6_only", kV4Header, std::string(kV6LoReject) + kV6Default, kEthUp,
                  NetworkReachability::ReachableViaLocalAreaNetwork},
        RouteCase{"loopback_reject_only", kV4Header, kV6LoReject, kEthUp, NetworkReachability::NotReachable},
        RouteCase{"route_through_unknown_interface", std::string(kV4Header) + kV4Default, "", {}, NetworkReachability::NotReachable},
        RouteCase{"nothing_readable", "", "", kEthUp, NetworkReachability::NotReachable},
        RouteCase{"garbage", "not a route table\n\t\t\n1 2 3\n", "zz\n", kEthUp, NetworkReachability::NotReachable}),
    [](const ::testing::TestParamInfo<RouteCase>& info) { return std::string(info.param.name); });

TEST(OsReachability, ForcedModesWinAndReadingTheSystemComesBack) {
  engine::World world;
  world.time.fixedStep = 1.0f / 60;
  // A value that forced offline cannot produce, so a constructor that wrote nothing would be
  // noticed. It is put back below to show that the next frame overwrites it too.
  world.application.internetReachability = NetworkReachability::ReachableViaCarrierDataNetwork;
  OsReachability reachability(world, ReachabilitySettings{ReachabilitySettings::Mode::ForceOffline});
  EXPECT_EQ(world.application.internetReachability, NetworkReachability::NotReachable) << "set at once";
  world.application.internetReachability = NetworkReachability::ReachableViaCarrierDataNetwork;
  world.RunFrames(1);
  EXPECT_EQ(world.application.internetReachability, NetworkReachability::NotReachable) << "and every frame";
  reachability.SetMode(ReachabilitySettings::Mode::ForceOnline);
  // No frame runs in between: SetMode itself applies a forced mode.
  EXPECT_EQ(world.application.internetReachability, NetworkReachability::ReachableViaLocalAreaNetwork);
  reachability.SetMode(ReachabilitySettings::Mode::FromOs);
  world.RunFrames(1);
  // The real state differs between machines, so the test compares with a direct reading instead of
  // a fixed value.
  EXPECT_EQ(world.application.internetReachability, OsReachability::ReadFromOs());
}

TEST(OsReachability, CarrierInterfacesByName) {
  for (const char* name : {"wwan0", "wwp0s20f0u6", "rmnet_data0", "ppp0", "ccmni1"}) EXPECT_TRUE(OsReachability::IsCarrierInterface(name)) << name;
  // The name pp is one letter short of the ppp prefix, and wlp2s0 is close to the accepted wwp
  // form; neither may match.
  for (const char* name : {"eth0", "wlan0", "enp3s0", "wlp2s0", "lo", "pp"}) EXPECT_FALSE(OsReachability::IsCarrierInterface(name)) << name;
}

}  // namespace

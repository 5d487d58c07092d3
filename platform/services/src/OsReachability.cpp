/*
 * Works out from Linux's routing tables and interface flags whether there is a way to the
 * internet, and writes the answer to world.application.internetReachability. The object registers
 * as a frame system and writes the value in each Input phase, but in FromOs mode it reads the
 * system again only after pollSeconds. ReadFromOs gathers the raw data and FromRoutes judges it
 * without touching the system. A forced mode replaces the value in Apply and leaves the last
 * reading stored.
 */
#include "services/OsReachability.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace platform {

using engine::NetworkReachability;

namespace {

constexpr unsigned kRouteUp = 0x0001;      // RTF_UP
constexpr unsigned kRouteReject = 0x0200;  // RTF_REJECT: an unreachable route, not a way out

// A file that cannot be opened reads as empty text, which FromRoutes takes as a table without
// routes.
std::string ReadFile(const char* path) {
  std::ifstream in(path);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The result points into the vector, so it is valid only while the vector is unchanged; an unknown
// name gives nullptr, which Usable accepts.
const NetworkInterfaceState* Find(const std::vector<NetworkInterfaceState>& interfaces, std::string_view name) {
  for (const auto& i : interfaces)
    if (i.name == name) return &i;
  return nullptr;
}

// Up is the administrative switch and running means the link is operational. An enabled port
// without a cable is typically up but not running, and a route through it leads nowhere.
bool Usable(const NetworkInterfaceState* i) { return i && i->up && i->running && !i->loopback; }

// Sets one of the two flags and clears neither, so the order of the routes does not matter and
// both can end up true.
void Consider(const std::vector<NetworkInterfaceState>& interfaces, std::string_view name, bool& lan, bool& carrier) {
  if (!Usable(Find(interfaces, name))) return;
  (OsReachability::IsCarrierInterface(name) ? carrier : lan) = true;
}

}  // namespace

OsReachability::OsReachability(engine::World& world, ReachabilitySettings settings) : world_(world), settings_(settings) {
  world_.AddFrameSystem(engine::FramePhase::Input, this);
  // Right away, so that the first frame's components already see the real state.
  if (settings_.mode == ReachabilitySettings::Mode::FromOs) {
    // A forced mode skips this and leaves read_ false, which makes SetMode read at once if FromOs
    // is chosen later.
    lastOs_ = ReadFromOs();
    read_ = true;
  }
  Apply(lastOs_);
}

OsReachability::~OsReachability() { world_.RemoveFrameSystem(this); }

// Takes effect immediately, not at the next frame. Going back to FromOs reuses the earlier
// reading, and sinceRead_ stood still meanwhile: with a poll time of 5 s and 3 s already counted,
// the next read comes 2 s after the switch.
void OsReachability::SetMode(ReachabilitySettings::Mode mode) {
  settings_.mode = mode;
  if (mode == ReachabilitySettings::Mode::FromOs && !read_) {
    lastOs_ = ReadFromOs();
    read_ = true;
    sinceRead_ = 0;
  }
  Apply(lastOs_);
}

void OsReachability::OnFramePhase(engine::FramePhase phase) {
  if (phase != engine::FramePhase::Input) return;
  if (settings_.mode == ReachabilitySettings::Mode::FromOs) {
    // Unscaled time keeps the polling going while the game's time is slowed or stopped.
    sinceRead_ += world_.time.unscaledDeltaTime;
    if (!read_ || sinceRead_ >= settings_.pollSeconds) {
      lastOs_ = ReadFromOs();
      read_ = true;
      sinceRead_ = 0;
    }
  }
  Apply(lastOs_);
}

void OsReachability::Apply(NetworkReachability fromOs) {
  NetworkReachability value = fromOs;
  if (settings_.mode == ReachabilitySettings::Mode::ForceOffline) value = NetworkReachability::NotReachable;
  if (settings_.mode == ReachabilitySettings::Mode::ForceOnline) value = NetworkReachability::ReachableViaLocalAreaNetwork;
  world_.application.internetReachability = value;
}

bool OsReachability::IsCarrierInterface(std::string_view name) {
  // substr clamps to the name's length, so a name shorter than the prefix just compares unequal.
  // "wwan0" matches; "wlan0" and "eth0" do not and count as local network.
  for (std::string_view prefix : {"wwan", "wwp", "rmnet", "ppp", "ccmni"})
    if (name.substr(0, prefix.size()) == prefix) return true;
  return false;
}

// Looks for a default route that is up, not a reject route, and leads through a usable interface.
// If both kinds of interface have one, the local network wins over the carrier.
NetworkReachability OsReachability::FromRoutes(std::string_view ipv4Routes, std::string_view ipv6Routes,
                                               const std::vector<NetworkInterfaceState>& interfaces) {
  bool lan = false, carrier = false;
  // /proc/net/route: a header line, then "Iface Destination Gateway Flags RefCnt Use Metric Mask ...",
  // addresses in hex. The default route has destination and mask 0.
  std::istringstream v4{std::string(ipv4Routes)};
  std::string line;
  std::getline(v4, line);  // header
  while (std::getline(v4, line)) {
    std::istringstream fields(line);
    std::string iface, destination, gateway, flags, refCount, use, metric, mask;
    if (!(fields >> iface >> destination >> gateway >> flags >> refCount >> use >> metric >> mask)) continue;
    // The flags are hex text: "0003" has the up bit and not the reject bit, so it passes, while
    // "0201" has both and is skipped.
    const unsigned f = static_cast<unsigned>(std::strtoul(flags.c_str(), nullptr, 16));
    if (!(f & kRouteUp) || (f & kRouteReject)) continue;
    if (std::strtoul(destination.c_str(), nullptr, 16) != 0 || std::strtoul(mask.c_str(), nullptr, 16) != 0) continue;
    Consider(interfaces, iface, lan, carrier);
  }
  // /proc/net/ipv6_route: "dest prefixlen src srcprefixlen nexthop metric refcnt use flags iface", no header.
  std::istringstream v6{std::string(ipv6Routes)};
  while (std::getline(v6, line)) {
    std::istringstream fields(line);
    std::string destination, prefix, source, sourcePrefix, nextHop, metric, refCount, use, flags, iface;
    if (!(fields >> destination >> prefix >> source >> sourcePrefix >> nextHop >> metric >> refCount >> use >> flags >> iface))
      continue;
    const unsigned f = static_cast<unsigned>(std::strtoul(flags.c_str(), nullptr, 16));
    if (!(f & kRouteUp) || (f & kRouteReject)) continue;
    // The IPv6 table gives a prefix length in place of a mask, as two hex digits, so the default
    // route is "00" with an address of zeros only.
    if (prefix != "00" || destination.find_first_not_of('0') != std::string::npos) continue;
    Consider(interfaces, iface, lan, carrier);
  }
  if (lan) return NetworkReachability::ReachableViaLocalAreaNetwork;
  if (carrier) return NetworkReachability::ReachableViaCarrierDataNetwork;
  return NetworkReachability::NotReachable;
}

NetworkReachability OsReachability::ReadFromOs() {
  std::vector<NetworkInterfaceState> interfaces;
  ifaddrs* list = nullptr;
  // If this fails the list stays empty, no route finds a usable interface and the result is
  // NotReachable.
  if (getifaddrs(&list) == 0) {
    for (ifaddrs* a = list; a; a = a->ifa_next) {
      if (!a->ifa_name) continue;
      const std::string name = a->ifa_name;
      bool known = false;
      for (const auto& i : interfaces) known = known || i.name == name;
      if (known) continue;  // one entry per address family; the flags are the interface's
      interfaces.push_back({name, (a->ifa_flags & IFF_UP) != 0, (a->ifa_flags & IFF_RUNNING) != 0,
                            (a->ifa_flags & IFF_LOOPBACK) != 0});
    }
    freeifaddrs(list);
  }
  return FromRoutes(ReadFile("/proc/net/route"), ReadFile("/proc/net/ipv6_route"), interfaces);
}

}  // namespace platform

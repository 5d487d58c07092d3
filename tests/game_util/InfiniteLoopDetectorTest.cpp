// The loop watchdog trips only on an unbroken run of one point, and names that point.

#include <gtest/gtest.h>

#include <string>

#include "game/util/InfiniteLoopDetector.h"

namespace {

using game::InfiniteLoopDetector;

class InfiniteLoopDetectorTest : public ::testing::Test {
 protected:
  // The detector keeps its count and last point in static state, which outlives a test. Resetting
  // on both sides keeps a run from leaking into the next test, even after one that ended in a
  // throw.
  InfiniteLoopDetectorTest() { InfiniteLoopDetector::Reset(); }
  ~InfiniteLoopDetectorTest() override { InfiniteLoopDetector::Reset(); }
  // The defaults make separate calls report the same point, so their runs add up. A throw from Run
  // leaves the loop at once and reaches the caller.
  static void Repeat(int times, std::string_view method = "Search", int line = 42) {
    for (int i = 0; i < times; ++i) InfiniteLoopDetector::Run(method, "Game/Pathing.cpp", line);
  }
};

TEST_F(InfiniteLoopDetectorTest, TripsOnTheCallAfterOneHundredThousandRepeatsAndNamesThePoint) {
  // The first report sets the point; the next 100000 repeat it without tripping.
  EXPECT_NO_THROW(Repeat(InfiniteLoopDetector::DetectionThreshold + 1));
  // The count holds repeats, not reports: 100001 reports leave it at 100000, the highest value
  // that does not throw.
  EXPECT_EQ(InfiniteLoopDetector::detectionCount(), InfiniteLoopDetector::DetectionThreshold);
  EXPECT_EQ(InfiniteLoopDetector::prevPoint(), "Game/Pathing.cpp42 : Search()");
  try {
    Repeat(1);
    FAIL() << "the 100002nd report in a row must throw";
  } catch (const game::InfiniteLoopException& e) {
    EXPECT_STREQ(e.what(), "Infinite Loop Detected: \nGame/Pathing.cpp42 : Search()\n\n");
  }
  EXPECT_THROW(Repeat(1), game::InfiniteLoopException) << "a loop that caught it and went on trips again";
}

TEST_F(InfiniteLoopDetectorTest, AReportFromAnotherPointStartsTheCountAgain) {
  struct Break {
    const char* method;
    int line;
  };
  // Another line, another method: either one is another point.
  for (Break other : {Break{"Search", 43}, Break{"Refine", 42}}) {
    InfiniteLoopDetector::Reset();
    Repeat(InfiniteLoopDetector::DetectionThreshold + 1);
    InfiniteLoopDetector::Run(other.method, "Game/Pathing.cpp", other.line);
    // The other point takes over with a count of 0. The first Search report after it switches back
    // and is again 0, so 100000 repeats fit once more.
    EXPECT_EQ(InfiniteLoopDetector::detectionCount(), 0);
    EXPECT_NO_THROW(Repeat(InfiniteLoopDetector::DetectionThreshold + 1));
  }
}

void ReportFromHere(int& line) {
  // The expected line is the one directly below, so these two statements must stay adjacent.
  line = __LINE__ + 1;
  InfiniteLoopDetector::Run();
}

TEST_F(InfiniteLoopDetectorTest, TheCallingPointIsTakenFromTheCaller) {
  int line = 0;
  ReportFromHere(line);
  const std::string& point = InfiniteLoopDetector::prevPoint();
  // Only the end is compared, since the path before the file name depends on the build. Compilers
  // also differ in whether they spell out the anonymous namespace.
  EXPECT_TRUE(point.ends_with("InfiniteLoopDetectorTest.cpp" + std::to_string(line) + " : {anonymous}::ReportFromHere()") ||
              point.ends_with("InfiniteLoopDetectorTest.cpp" + std::to_string(line) + " : ReportFromHere()"))
      << point;
  // The return type and parameter list are cut away, and a bare name passes through unchanged.
  EXPECT_EQ(InfiniteLoopDetector::MethodName("void game::Path::Search(int, float)"), "game::Path::Search");
  EXPECT_EQ(InfiniteLoopDetector::MethodName("main"), "main");
}

}  // namespace

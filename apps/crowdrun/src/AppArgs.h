#pragma once
// crowdrun's command line, kept apart from the window and the game so that it can be tested and
// fuzzed on its own.
//
//   crowdrun [--assets DIR] [--size WxH] [--seed N] [--notch] [--stats] [--save-dir DIR]
//            [--scene Home|Game|Demo] [--demo] [--units N] [--stage N] [--autoplay greedy|random]
//            [--screenshot FILE.png --frames N] [--tap X,Y@FRAME]... [service stand-in flags]
//
// Every value may also be given as --flag=VALUE. A bad argument is one line naming the flag.

#include <span>
#include <string>

#include "AppOptions.h"

namespace crowdrun {

enum class ArgsOutcome {
  Run,    ///< options filled: start the game
  Help,   ///< --help: print AppUsage() and stop
  Error,  ///< `error` holds the one line to print (exit 2)
};

/// Parses argv[1..] into `options` (defaults kept for flags not given).
ArgsOutcome ParseAppArgs(std::span<const char* const> args, AppOptions& options, std::string& error);

/// The usage text, service stand-in flags included.
std::string AppUsage();

/// "X,Y" or "X,Y@FRAME" (FRAME from 1, default 1) in window points from 0 up to 100000.
bool ParseTap(std::string_view text, AppOptions::Tap& tap);

}  // namespace crowdrun

#pragma once
// The page's read-only state hook, window.crowdrun.state(): a JSON object that tests and curious
// players can read from the browser console. The app says what goes in it; the page asks only
// when someone calls the hook, so it costs nothing per frame.

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace web {

struct PageState {
  std::string scene;     ///< the active scene's name
  bool running = false;  ///< the run is under way (the road moves)
  float distance = 0;    ///< road units the road has moved since the page loaded
  int stage = 0;         ///< the current stage, 0 when the scene has none
  int count = 0;         ///< runners in the crowd
  float crowdX = 0;      ///< the crowd's sideways position, road units (negative: left)
  float frameMs = 0;     ///< CPU time of the last frames' ticks, ms (average)
  int frames = 0;        ///< frames run since the page loaded
  int drawCalls = 0;     ///< draw calls of the last frame
  float screen[2] = {};  ///< the canvas in pixels: width, height
  float safeArea[4] = {};  ///< the part clear of notches and bars, pixels from bottom-left: x, y, width, height
  int saves = 0;         ///< saves that reached lasting storage since the page loaded
  bool saved = true;     ///< the last save reached lasting storage (or nothing was saved yet)
  /// The saved progress: every key of the save file with its value's text.
  std::vector<std::pair<std::string, std::string>> progress;
};

/// Fills the state when the hook is called.
using PageStateSource = std::function<void(PageState&)>;
void SetPageStateSource(PageStateSource source);

/// The JSON text the hook returns (also usable natively, for tests of the text).
std::string PageStateJson(const PageState& state);

/// Tells the page a frame has been drawn (the first call records the first-frame time).
void NotifyFrameDrawn();

/// Shows a message in place of the game (it could not start: no WebGL2, no assets).
void ShowPageMessage(const std::string& text);

}  // namespace web

// ShowScreen: the caller always receives the built-in stream of the screen; the local screen shows
// the ".BSV" image beside it when there is one, or draws the same stream through its ANSI driver.
#include "terminal/screens.h"

#include "store/data_file.h"
#include "store/host_paths.h"
#include "terminal/builtin_screens.h"
#include "terminal/output.h"
#include "terminal/terminal_parts.h"

namespace mp {
namespace {

// The local screen is always the door's own colour grid (a VGA, as the image header counts).
constexpr int kLocalVideoKind = 3;
constexpr std::string_view kCatchUpMessage = "Wait while user's screen catches up...";

// The name with its last three characters replaced by "BSV": "GAMEMENU.ANS" -> "GAMEMENU.BSV",
// "SOURCECODE" -> "SOURCECBSV".
std::string ImageName(const std::string& name) {
  return name.substr(0, name.size() < 3 ? 0 : name.size() - 3) + "BSV";
}

// Puts the image on the local screen, with the catch-up message for the sysop; false when there
// is no image. An image that cannot be read, or is shorter than its header says, throws RunError.
bool ShowLocalImage(Terminal& t, const std::string& name) {
  std::string image = ImageName(name);
  if (!FileExists(image)) return false;
  LoadImage(LocalGrid(t), ReadWholeFile(image, kSmallFileCap), kLocalVideoKind);
  Parts(t).screen.MoveTo(2, 4);
  Parts(t).screen.WriteText(kCatchUpMessage);
  return true;
}

}  // namespace

void ShowScreen(Terminal& t, const std::string& name, VisitMode mode) {
  ClearScreen(t);
  bool imageShown = ShowLocalImage(t, name);
  bool toCaller = mode == VisitMode::Remote;
  bool toLocal = !imageShown && (toCaller || mode == VisitMode::Local);
  if (!toCaller && !toLocal) return;
  bool first = true;
  for (std::string_view chunk : ScreenChunks(SelectScreen(name))) {
    if (!first) StepBoundary(t);
    first = false;
    if (toCaller) SendString(Parts(t).port, chunk);
    if (toLocal) WriteLocalAnsi(t, chunk);
  }
}

}  // namespace mp

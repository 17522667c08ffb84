// INFO.BBS, the sysop's three lines for the menu header and the goodbye.
#include "visit/info_file.h"

#include <string>

#include "common/items.h"
#include "common/run_error.h"
#include "store/data_file.h"
#include "store/host_paths.h"

namespace mp {

void ReadInfoFile(VisitState& v) {
  std::string path = v.dataPath + "INFO.BBS";
  if (!FileExists(path)) return;
  TakeInfoFile(v, ReadWholeFile(path, kSmallFileCap));
}

void TakeInfoFile(VisitState& v, std::string_view content) {
  std::string* lines[3] = {&v.bbsName, &v.infoLine2, &v.infoLine3};
  for (int i = 0; i < 3; ++i) {
    bool found = false;
    *lines[i] = std::string(NthLine(content, i + 1, &found));
    if (!found) Fail(kErrReadPastEnd);  // fewer than three lines
  }
  v.infoShown = true;
  int joined = static_cast<int>(v.bbsName.size() + v.infoLine2.size() + v.infoLine3.size());
  v.infoGap = static_cast<int16_t>((74 - joined) / 4);
}

}  // namespace mp

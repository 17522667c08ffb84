// INFO.BBS, the sysop's three lines for the menu header and the goodbye.
#include <string>

#include "common/data_file.h"
#include "common/items.h"
#include "common/run_error.h"
#include "terminal/port/host_services.h"
#include "visit/run_visit.h"

namespace mp {

void ReadInfoFile(VisitState& v) {
  std::string path = v.DataPath + "INFO.BBS";
  if (FileExists(path) != 0) return;
  std::string content = ReadWholeFile(path, kSmallFileCap);
  std::string* lines[3] = {&v.BbsName, &v.InfoLine2, &v.InfoLine3};
  for (int i = 0; i < 3; ++i) {
    bool found = false;
    *lines[i] = std::string(NthLine(content, i + 1, &found));
    if (!found) Fail(kErrReadPastEnd);  // fewer than three lines
  }
  v.InfoShown = true;
  int joined = static_cast<int>(v.BbsName.size() + v.InfoLine2.size() + v.InfoLine3.size());
  v.InfoGap = static_cast<int16_t>((74 - joined) / 4);
}

}  // namespace mp

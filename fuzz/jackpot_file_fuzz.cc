// JACKPOT.DAT as any node may have left it: the day's starting jackpot and the jackpot a turn
// saves come out in range or the read fails with its error code; what a save writes reads back.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "common/run_error.h"
#include "games/jackpot_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string today = "03-09-2024";
  std::optional<std::string> content(std::string(reinterpret_cast<const char*>(data), size));
  try {
    int32_t start = mp::StartingJackpot(content, today);
    if (start < 0) std::abort();
    for (int64_t change : {int64_t{5}, int64_t{-1000000}, int64_t{4000000000}}) {
      int32_t saved = mp::JackpotToSave(content, today, start, change);
      if (saved < 0) std::abort();
      if (mp::StartingJackpot(mp::JackpotLine(saved, today), today) != saved) std::abort();
    }
  } catch (const mp::RunError& e) {
    if (e.code != mp::kErrReadPastEnd) std::abort();
  }
  return 0;
}

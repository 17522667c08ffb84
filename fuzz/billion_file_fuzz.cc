// BILLION.DAT as any node or editor may have left it, shown through menu choice "6" on a fake
// line: the list is shown page by page without failing, and a list of more than 22 entries loses
// exactly its first two lines, every other byte kept.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "bank/billionaires.h"
#include "common/run_error.h"
#include "scratch_dir.h"
#include "support/fake_line.h"

namespace {

size_t EntryCount(std::string_view content) {
  size_t lines = 0, start = 0;
  while (start < content.size()) {
    size_t end = content.find('\n', start);
    ++lines;
    start = end == std::string_view::npos ? content.size() : end + 1;
  }
  return (lines + 1) / 2;
}

std::string AfterTwoLines(std::string_view content) {
  size_t cut = 0;
  for (int i = 0; i < 2 && cut != std::string_view::npos; ++i) {
    cut = content.find('\n', cut);
    if (cut != std::string_view::npos) ++cut;
  }
  return cut == std::string_view::npos ? std::string() : std::string(content.substr(cut));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view content(reinterpret_cast<const char*>(data), size);
  std::string path = mp::fuzz::WriteScratch("BILLION.DAT", data, size);
  mp::test::FakeTerminal f;
  for (int i = 0; i < 1000; ++i) f.line->incoming.push_back("\r");
  mp::VisitState v;
  v.playerName = "FUZZ";
  v.dataPath = mp::fuzz::ScratchDir();
  try {
    mp::ShowBillionaires(f.term, v);
  } catch (const mp::RunError&) {
    std::abort();  // any bytes are a list to show
  } catch (const mp::TrapFired&) {
    std::abort();  // the scripted keys ran out: the list asked for more pages than it has
  }
  std::ifstream in(path, std::ios::binary);
  std::stringstream after;
  after << in.rdbuf();
  std::string expected = EntryCount(content) > 22 ? AfterTwoLines(content) : std::string(content);
  if (after.str() != expected) std::abort();
  return 0;
}

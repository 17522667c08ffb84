// The billionaire list: the hall of fame of the callers whose balance reached one billion dollars,
// kept in BILLION.DAT in the data directory, a name line and a date line per entry, oldest first.
// Several nodes may share the file: every change to it is made under its lock.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/visit_state.h"
#include "terminal/terminal.h"

namespace mp {

inline constexpr std::string_view kBillionaireFileName = "BILLION.DAT";

struct Billionaire {
  std::string name;
  std::string date;
};

// The list's entries from the file's content, oldest first: a name line and a date line each.
std::vector<Billionaire> ReadBillionaires(std::string_view content);

// Enters the caller in the list, restarts the balance at $500 and congratulates. Whoever calls it
// tests the threshold first (playerCash >= kBillion).
void AddBillionaire(Terminal& t, VisitState& v);

// The list of menu choice "6", ten entries a page; a list that has grown past 22 entries loses
// its oldest entry after the showing.
void ShowBillionaires(Terminal& t, VisitState& v);

}  // namespace mp

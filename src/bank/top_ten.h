// The top-ten screen of main-menu choice "5": the ten richest entries of the score table with the
// caller placed among them at his live balance, by the rule the score file is saved with. It only
// reads.
#pragma once

#include <optional>

#include "common/visit_state.h"
#include "terminal/terminal.h"

namespace mp {

void ShowTopTen(Terminal& t, VisitState& v);

// The screen without its pause: the frame and the listed entries, the caller (when there is one)
// placed at his balance; without a caller the table's named entries in its order. These are also
// the bytes the scores export gives a logon bulletin.
void DrawTopTen(Terminal& t, const ScoreTable& table, const std::optional<ScoreEntry>& caller);

}  // namespace mp

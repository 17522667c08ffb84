// The two information pages of menu choice "8": what the door is, that its source is open, where
// the source lives, how to build it and its licence. Plain lines, each ended by LF then CR.
#include "terminal/builtin_screens.h"

namespace mp {
namespace {

// Holds the text of two information pages as constant tables and hands each out as a span.
// ScreenChunks reaches them through the two functions at the end, for names that SelectScreen
// matches on SOURCECODE or ADDRESS. Each entry is one chunk, so the comma after a string matters:
// without it the compiler joins two neighbours into one chunk. This page has 21 line ends, so
// drawn from row 1 it leaves the cursor on row 22.
constexpr std::string_view kSourceCode[] = {
    " MOONPURSE  -  SOURCE CODE INFO\n\r",
    " ==============================\n\r",
    "\n\r",
    " MOONPURSE is a casino door for bulletin-board systems.  Its callers play\n\r",
    " Hangman, Lucky Dice, Lost Wallet and Lotto! against a bank balance that\n\r",
    " is kept from one visit to the next, climb the TOP 10 list, and join the\n\r",
    " BILLIONAIRE list when the balance reaches $1,000,000,000.\n\r",
    "\n\r",
    " The source code of MOONPURSE is open: anyone may read it, build it,\n\r",
    " change it and pass it on.  It is written in C++ and comes with its own\n\r",
    " tests, so a sysop can check a build before offering it to callers.\n\r",
    "\n\r",
    " Every board you have seen here and every rule of the four games is in\n\r",
    " that source, in plain text, together with the word lists of Hangman.\n\r",
    "\n\r",
    " The next page tells where the source lives, how to build the door and\n\r",
    " under which terms it is distributed.\n\r",
    "\n\r",
    "\n\r",
    "\n\r",
    "\n\r",
};

// The first page's closing words announce this one as the next, so change the two together. Its 22
// line ends take the cursor from row 1 to row 23.
constexpr std::string_view kAddress[] = {
    " WHERE THE SOURCE LIVES\n\r",
    " ======================\n\r",
    "\n\r",
    " The source is the source tree that came with this door: the project's\n\r",
    " repository, with the README file at its top.  The README explains the\n\r",
    " door's options, its data files and how a BBS starts it.\n\r",
    "\n\r",
    " To build it, from the top of the tree on a Linux machine:\n\r",
    "\n\r",
    "     ./scripts/play     builds the door and plays it on this terminal\n\r",
    "     ./scripts/test     builds the door and runs all of its tests\n\r",
    "\n\r",
    " LICENCE\n\r",
    " =======\n\r",
    "\n\r",
    " MOONPURSE is distributed under the MIT licence (the LICENSE file).\n\r",
    " Copyright (c) 2026 The MOONPURSE developers.  Anyone may use, copy,\n\r",
    " modify, merge, publish, distribute, sublicense and sell copies of it,\n\r",
    " provided the copyright and permission notices go with every copy.\n\r",
    " It is provided \"as is\", without warranty of any kind.\n\r",
    "\n\r",
    "\n\r",
};

}  // namespace

// The table has static storage, so the span stays valid after the return.
std::span<const std::string_view> SourceCodeChunks() { return kSourceCode; }
std::span<const std::string_view> AddressChunks() { return kAddress; }

}  // namespace mp

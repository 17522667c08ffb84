#!/usr/bin/env python3
"""Draws the door's five built-in boards (main menu and the four game boards) as 80 x 25 grids of
CP437 cells and writes each one as the table of ANSI chunks the caller receives, one source file per
board under src/terminal/. Run it from anywhere: `python3 tools/gen_screens.py`.

The streams use only cursor position (ESC[r;cH, ESC[rH), cursor forward (ESC[nC), SGR 0, 1, 5,
30-37 and 40-47, and the opening erase; blank runs on black are skipped, never written, so a
stream stays near the size a modem caller can wait for. Nothing is drawn in column 80, so no
terminal's wrap rule matters.
"""

import os
import sys

ROWS, COLS = 25, 80
ESC = "\x1b"
# PC colour number (0-7) -> ANSI colour digit.
ANSI_OF_PC = [0, 4, 2, 6, 1, 5, 3, 7]

H, V = 0xC4, 0xB3  # single-line box characters
TL, TR, BL, BR = 0xDA, 0xBF, 0xC0, 0xD9
DH, DV = 0xCD, 0xBA  # double-line box characters
FULL, LOWER, UPPER = 0xDB, 0xDC, 0xDF


class Grid:
    """An 80 x 25 screen; a cell is (CP437 byte, foreground 0-31, background 0-7)."""

    def __init__(self):
        self.cells = [[(0x20, 7, 0) for _ in range(COLS + 1)] for _ in range(ROWS + 1)]

    def put(self, row, col, text, fg, bg=0):
        data = text.encode("latin-1") if isinstance(text, str) else bytes(text)
        for i, b in enumerate(data):
            assert 1 <= col + i <= 79, (row, col, text)
            self.cells[row][col + i] = (b, fg, bg)

    def fill(self, row, first, last, byte, fg, bg=0):
        self.put(row, first, bytes([byte]) * (last - first + 1), fg, bg)


def painted(cell):
    """A cell differs from the erased screen (a blank on black)."""
    ch, _, bg = cell
    return ch != 0x20 or bg != 0


class Pen:
    """The caller's SGR state, as it follows from the sequences sent so far."""

    def __init__(self, bold=False):
        self.bold, self.blink, self.fg, self.bg = bold, False, 7, 0

    def change(self, fg, bg, blank):
        """The SGR sequence that makes the pen draw the cell; "" when it already does."""
        if blank:  # a blank shows only its background
            want_bold, want_blink, want_fg = self.bold, self.blink, self.fg
        else:
            want_blink = fg >= 16
            fg &= 15
            want_bold = fg >= 8
            want_fg = fg & 7
        params = []
        if (self.bold and not want_bold) or (self.blink and not want_blink):
            params.append("0")
            self.bold, self.blink, self.fg, self.bg = False, False, 7, 0
        if want_bold and not self.bold:
            params.append("1")
        if want_blink and not self.blink:
            params.append("5")
        if want_fg != self.fg:
            params.append("3%d" % ANSI_OF_PC[want_fg])
        if bg != self.bg:
            params.append("4%d" % ANSI_OF_PC[bg])
        self.bold, self.blink, self.fg, self.bg = want_bold, want_blink, want_fg, bg
        return ESC + "[" + ";".join(params) + "m" if params else ""


def encode(grid, opening, bold_start):
    """The chunks of the grid's stream: the opening, one chunk per drawn row, the closing."""
    chunks = [opening]
    pen = Pen(bold_start)
    row, col = None, None  # the first cell is placed explicitly, even on a terminal whose erase
                           # does not home the cursor
    for r in range(1, ROWS + 1):
        out = ""
        for c in range(1, COLS + 1):
            cell = grid.cells[r][c]
            if not painted(cell):
                continue
            if r != row or col is None:
                out += ESC + ("[%dH" % r if c == 1 else "[%d;%dH" % (r, c))
            elif c > col:
                gap = c - col
                forward = ESC + "[%dC" % gap
                out += " " * gap if pen.bg == 0 and gap <= len(forward) else forward
            row, col = r, c
            ch, fg, bg = cell
            out += pen.change(fg, bg, ch == 0x20)
            out += chr(ch)
            col += 1
        if out:
            chunks.append(out)
    chunks.append(ESC + "[0m" + ESC + "[255D")
    return chunks


# ---------------------------------------------------------------------------------------------
# Block letters: each glyph is drawn on a grid of pixels two to a text row ("#" on), and a text
# row shows the pair as a full, lower or upper half block.

def draw_block_word(grid, top, left, glyphs, gaps, fg):
    col = left
    for glyph, gap in zip(glyphs, gaps):
        width = len(glyph[0])
        for k in range(len(glyph) // 2):
            for x in range(width):
                upper, lower = glyph[2 * k][x] == "#", glyph[2 * k + 1][x] == "#"
                byte = FULL if upper and lower else UPPER if upper else LOWER if lower else None
                if byte is not None:
                    grid.put(top + k, col + x, bytes([byte]), fg)
        col += width + gap


SMALL = {  # 4 x 8, for LUCKY DICE
    "L": ["#...", "#...", "#...", "#...", "#...", "#...", "#...", "####"],
    "U": ["#..#", "#..#", "#..#", "#..#", "#..#", "#..#", "#..#", "####"],
    "C": ["####", "#...", "#...", "#...", "#...", "#...", "#...", "####"],
    "K": ["#..#", "#..#", "#.#.", "##..", "##..", "#.#.", "#..#", "#..#"],
    "Y": ["#..#", "#..#", "#..#", "####", ".##.", ".##.", ".##.", ".##."],
    "D": ["###.", "#..#", "#..#", "#..#", "#..#", "#..#", "#..#", "###."],
    "I": ["####", ".##.", ".##.", ".##.", ".##.", ".##.", ".##.", "####"],
    "E": ["####", "#...", "#...", "###.", "#...", "#...", "#...", "####"],
}

LARGE = {  # 6 x 8, for the door's title
    "M": ["#....#", "##..##", "#.##.#", "#....#", "#....#", "#....#", "#....#", "#....#"],
    "O": [".####.", "#....#", "#....#", "#....#", "#....#", "#....#", "#....#", ".####."],
    "N": ["#....#", "##...#", "##...#", "#.#..#", "#..#.#", "#...##", "#...##", "#....#"],
    "P": ["#####.", "#....#", "#....#", "#####.", "#.....", "#.....", "#.....", "#....."],
    "U": ["#....#", "#....#", "#....#", "#....#", "#....#", "#....#", "#....#", ".####."],
    "R": ["#####.", "#....#", "#....#", "#####.", "#..#..", "#...#.", "#....#", "#....#"],
    "S": [".####.", "#....#", "#.....", ".####.", ".....#", ".....#", "#....#", ".####."],
    "E": ["######", "#.....", "#.....", "#####.", "#.....", "#.....", "#.....", "######"],
}

# LOTTO! in outline letters: box characters; " " inside a letter, "." around and between them.
OUTLINE = {
    "L": ["\xda\xc4\xc4\xbf.....",
          "\xb3  \xb3.....",
          "\xb3  \xb3.....",
          "\xb3  \xc0\xc4\xc4\xc4\xc4\xbf",
          "\xb3       \xb3",
          "\xc0\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xd9"],
    "O": ["\xda\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xbf",
          "\xb3  \xda\xc4\xc4\xbf  \xb3",
          "\xb3  \xb3..\xb3  \xb3",
          "\xb3  \xb3..\xb3  \xb3",
          "\xb3  \xc0\xc4\xc4\xd9  \xb3",
          "\xc0\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xd9"],
    "T": ["\xda\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xbf",
          "\xc0\xc4\xc4\xbf  \xda\xc4\xc4\xd9",
          "...\xb3  \xb3...",
          "...\xb3  \xb3...",
          "...\xb3  \xb3...",
          "...\xc0\xc4\xc4\xd9..."],
    "!": ["\xda\xc4\xc4\xc4\xbf",
          "\xb3   \xb3",
          "\xc0\xc4\xc4\xc4\xd9",
          ".....",
          "\xda\xc4\xc4\xc4\xbf",
          "\xc0\xc4\xc4\xc4\xd9"],
}


# ---------------------------------------------------------------------------------------------
# The parts the four game boards share.

def message_frame(g):
    g.put(1, 1, bytes([TL]) + bytes([H]) * 77 + bytes([TR]), 7)
    for r in (2, 3):
        g.put(r, 1, bytes([V]), 7)
        g.put(r, 79, bytes([V]), 7)
    g.put(4, 1, bytes([BL]) + bytes([H]) * 77 + bytes([BR]), 7)


def player_panels(g, header, labels, commands, closing, right_dashes=14, closing_rule=True,
                  closing_block=False):
    """The stats panel (columns 1-37, 0 on 7) and the commands panel (39-79, 0 on 3)."""
    stats, cmds = (0, 7), (0, 3)
    g.put(header, 1, b" " + bytes([H]) * 11 + b" PLAYER STATS " + bytes([H]) * 10 + b" ", *stats)
    g.put(header, 39, b" " + bytes([H]) * 14 + b" COMMANDS " + bytes([H]) * right_dashes, *cmds)
    g.fill(header, 64 + right_dashes, 79, 0x20, *cmds)
    for r in range(labels[0], labels[1] + 1):
        g.fill(r, 1, 37, 0x20, *stats)
        g.fill(r, 39, 79, 0x20, *cmds)
    for r, label, text, col in commands:
        g.put(r, 3, label, *stats)
        g.put(r, col, text, *cmds)
    g.fill(closing, 1, 37, 0x20, *stats)
    g.fill(closing, 39, 79, 0x20, *cmds)
    if closing_rule:
        g.fill(closing, 2, 36, H, *stats)
        g.fill(closing, 40, 78, H, *cmds)
    if closing_block:
        g.put(closing, 38, bytes([FULL]), 0, 0)


def dice_board():
    g = Grid()
    message_frame(g)
    steps = [
        (6, [(3, "1.", 14), (6, "Select a LUCKY NUMBER (1-6) using", 3), (40, "N", 14),
             (42, "command", 3), (53, "(default = 3)", 14)]),
        (7, [(3, "2.", 14), (6, "Place your bet using the", 3), (31, "B", 14), (33, "command", 3),
             (53, "(default = half your cash)", 14)]),
        (8, [(3, "3.", 14), (6, "Press", 3), (12, "[ENTER]", 14), (20, "to roll dice", 3)]),
        (9, [(3, "4.", 14),
             (6, "If the number you selected matches none of the dice, you lose your bet", 3)]),
        (10, [(3, "5.", 14),
              (6, "If your number matches, you win your bet times number of matches \xfd", 3)]),
    ]
    for r, parts in steps:
        for c, text, fg in parts:
            g.put(r, c, text, fg)
    word = "LUCKY DICE"
    glyphs = [SMALL[ch] for ch in word if ch != " "]
    gaps = [1, 1, 1, 1, 5, 1, 1, 1, 0]
    draw_block_word(g, 12, 3, glyphs, gaps, 4)
    for left in (55, 63, 71):
        for r in (13, 14, 15):
            g.fill(r, left, left + 4, FULL, 7)
    player_panels(g, 18, (19, 22), [
        (19, "NAME ..........", "[*]   QUIT, RETURN TO MAIN MENU", 45),
        (20, "YOUR CASH.... $", "[N]     CHANGE LUCKY NUMBER", 45),
        (21, "CURRENT BET.. $", "[B]      CHANGE BET", 45),
        (22, "LUCKY NUMBER...", "[ENTER]   ROLL DICE", 45),
    ], 23, closing_rule=False)
    return g


def hangman_board():
    g = Grid()
    message_frame(g)
    wood = 6
    g.fill(6, 7, 20, FULL, wood)
    g.fill(7, 7, 10, FULL, wood)
    g.put(7, 11, bytes([UPPER]), wood)
    g.fill(8, 7, 8, FULL, wood)
    g.put(8, 9, bytes([UPPER]), wood)
    for r in range(9, 13):
        g.fill(r, 7, 8, FULL, wood)
    g.fill(13, 2, 13, FULL, wood)
    g.fill(14, 1, 14, FULL, wood)
    g.fill(15, 1, 78, FULL, wood)
    g.put(7, 19, bytes([V]), 7)
    g.put(8, 19, bytes([FULL]), 0, 7)
    for r in range(9, 12):
        g.fill(r, 18, 20, FULL, 0, 7)
    g.fill(16, 1, 2, FULL, wood)
    g.fill(16, 3, 69, 0x20, 0, wood)
    g.put(16, 3, "GUESSES SO FAR:", 0, wood)
    g.put(16, 57, "GUESSES LEFT:", 0, wood)
    g.put(16, 70, bytes([FULL]), wood)
    g.put(16, 71, "  9  ", wood, wood)
    g.fill(16, 76, 78, FULL, wood)
    player_panels(g, 18, (19, 22), [
        (19, "NAME.....", "[*]  QUIT HANGMAN, RETURN TO MAIN MENU", 40),
        (20, "CASH.....$", "[$]      CHANGE YOUR BET", 40),
        (21, "BET......$", "[A-Z]  GUESS A LETTER IN THE WORD", 40),
        (22, "PAYOFF...$", "[!]       GUESS THE WORD", 40),
    ], 23, right_dashes=15)
    return g


def lotto_board():
    g = Grid()
    message_frame(g)
    red_blink, yellow_blink = 4 + 16, 14 + 16
    for r in range(6, 10):
        g.fill(r, 1, 79, ord(":"), yellow_blink)
    col = 11
    for name in "LOTTO!":
        glyph = OUTLINE[name]
        for k, line in enumerate(glyph):
            r = 5 + k
            for x, ch in enumerate(line):
                if ch == ".":
                    continue
                g.put(r, col + x, ch, red_blink if ch != " " else 7)
        col += len(glyph[0]) + 1
    assert col - 1 == 70, col
    odds = [
        (12, 4, [(2, "MATCHES"), (15, "ODDS"), (27, "PAYOFF")]),
        (13, 2, [(4, "6:6"), (10, "1 in 7,059,052"), (27, "Jackpot")]),
        (14, 2, [(4, "5:6"), (12, "1 in 30,961"), (29, "50%")]),
        (15, 2, [(4, "4:6"), (13, "1 in  664"), (29, "15%")]),
        (16, 2, [(4, "3:6"), (14, "1 in 42"), (29, "05%")]),
        (17, 2, [(4, "2:6"), (14, "1 in 14"), (29, "01%")]),
    ]
    for r, fg, parts in odds:
        for c, text in parts:
            g.put(r, c, text, fg)
    for top, title in ((12, "YOUR 6-DIGIT NUMBER"), (15, "THE  LOTTO!  NUMBER")):
        g.put(top, 38, bytes([TL]) + bytes([H]) * 8 + b"[ ", 2)
        g.put(top, 49, title, 4)
        g.put(top, 68, b" ]" + bytes([H]) * 8 + bytes([TR]), 2)
        g.put(top + 1, 38, bytes([V]), 2)
        g.put(top + 1, 78, bytes([V]), 2)
        g.put(top + 2, 38, bytes([BL]) + bytes([H]) * 39 + bytes([BR]), 2)
    player_panels(g, 19, (20, 22), [
        (20, "NAME............", "[*] QUIT PLAYING, RETURN TO MAIN MENU", 40),
        (21, "YOUR CASH.......$", "[$] PURCHASE MORE THAN 1 LOTTO! TICKET", 40),
        (22, "CURRENT JACKPOT.$", "WITH SAME NUMBER   ($5 EACH)", 44),
    ], 23, closing_block=True)
    return g


def wallet_board():
    g = Grid()
    message_frame(g)
    g.put(6, 2, "A wallet is hidden somewhere on this grid.  It may be someone  ELSE's  wallet,", 15)
    g.put(7, 1, "(in which case, your total cash will increase when you find it)   or, it may be", 15)
    edges = [(0xDA, 0xC2, 0xBF)] + [(0xC3, 0xC5, 0xB4)] * 7 + [(0xC0, 0xC1, 0xD9)]
    for k, (left, cross, right) in enumerate(edges):
        r = 8 + k
        line = bytes([left]) + (bytes([H, cross]) * 24) + bytes([H, right])
        g.put(r, 2, line, 2)
        g.put(r, 1, str(9 - k), 4)
    for k in range(26):
        g.put(17, 2 + 2 * k, chr(ord("A") + k), 4)
    side = ["YOURS!  (in which case, it", "contains all the money you", "have won so far!)   Either",
            "way,  the  longer it takes", "you to get the wallet, the", "less cash will be in it!"]
    for k, text in enumerate(side):
        g.put(8 + k, 54, text, 15)
    g.put(10, 54 + side[2].index("!"), "!", 14)
    g.put(15, 63, "North", 15)
    g.put(16, 60, "West", 15)
    g.put(16, 65, "+", 15 + 16)
    g.put(16, 67, "East", 15)
    g.put(17, 63, "South", 15)
    player_panels(g, 19, (20, 22), [
        (20, "NAME.......", "[*] QUIT PLAYING, RETURN TO MAIN MENU", 40),
        (21, "YOUR CASH..$", "[A1-Z9]    COORDINATES OF WALLET", 40),
        (22, "CASH IN WALLET..$", "(letter first, then number)", 48),
    ], 23, closing_block=True)
    return g


def menu_board():
    g = Grid()
    frame = 15

    def bar(r, left, mid, right):
        g.put(r, 1, bytes([left]) + bytes([mid]) * 74 + bytes([right]), frame)

    bar(1, 0xC9, DH, 0xBB)
    for r in range(2, 21):
        g.put(r, 1, bytes([DV]), frame)
        g.put(r, 76, bytes([DV]), frame)
    bar(3, 0xCC, DH, 0xB9)
    bar(9, 0xCC, DH, 0xB9)
    bar(11, 0xCC, DH, 0xB9)
    g.put(11, 39, bytes([0xCB]), frame)
    for r in range(12, 20):
        g.put(r, 39, bytes([DV]), frame)
    draw_block_word(g, 4, 8, [LARGE[ch] for ch in "MOONPURSE"], [1] * 9, 4)
    items = [
        (13, "1)", "HANGMAN", "5)", "TOP 10 UNDER $1 BILLION"),
        (15, "2)", "LUCKY DICE", "6)", "BILLIONAIRE LIST"),
        (17, "3)", "LOST WALLET", "7)", "RETURN TO BBS..."),
        (19, "4)", "LOTTO!", "8)", "SOURCE CODE INFO"),
    ]
    for r, left_key, left_name, right_key, right_name in items:
        g.put(r, 10, left_key, 4)
        g.put(r, 13, left_name, 3)
        g.put(r, 45, right_key, 4)
        g.put(r, 48, right_name, 3)
    g.put(20, 29, bytes([0xC9]) + bytes([DH]) * 9 + bytes([0xCA]) + bytes([DH]) * 9 + bytes([0xBB]),
          frame)
    g.put(21, 1, bytes([0xCC]) + bytes([0xCB]) * 27 + bytes([0xB9]), frame)
    g.put(21, 49, bytes([0xCC]) + bytes([0xCB]) * 26 + bytes([0xB9]), frame)
    g.put(22, 1, bytes([0xC8]) + bytes([0xCA]) * 28 + bytes([DH]) * 19 + bytes([0xCA]) * 27
          + bytes([0xBC]), frame)
    return g


# ---------------------------------------------------------------------------------------------
# Output: one C++ source file per board.

def cxx_tokens(chunk):
    """The chunk as C++ source characters: printable ASCII as itself, everything else as \\xNN."""
    tokens = []
    for ch in chunk:
        b = ord(ch)
        if b < 0x20 or b >= 0x7F:
            tokens.append("\\x%02x" % b)
        else:
            tokens.append("\\" + ch if ch in '"\\' else ch)
    return tokens


def cxx_literals(chunk, width=90):
    """Adjacent C++ string literals holding the chunk, each at most about width characters; a
    literal is split where a hex escape would swallow the next character."""
    literals, cur, after_hex = [], "", False
    for tok in cxx_tokens(chunk):
        if len(cur) + len(tok) > width:
            literals.append('"' + cur + '"')
            cur, after_hex = "", False
        if after_hex and tok in "0123456789abcdefABCDEF":
            cur += '" "'
        cur += tok
        after_hex = tok.startswith("\\x")
    literals.append('"' + cur + '"')
    return literals


BOARDS = [
    ("dice_board.cc", "DiceChunks", "kDice", dice_board, "\x1b[40m\x1b[2J\x1b[0m", False,
     "The Lucky Dice board"),
    ("hangman_board.cc", "HangmanChunks", "kHangman", hangman_board, "\x1b[40m\x1b[2J\x1b[0m",
     False, "The Hangman board"),
    ("lotto_board.cc", "LottoChunks", "kLotto", lotto_board, "\x1b[40m\x1b[2J\x1b[0m", False,
     "The Lotto board"),
    ("wallet_board.cc", "WalletChunks", "kWallet", wallet_board, "\x1b[40m\x1b[2J\x1b[0m", False,
     "The Lost Wallet board"),
    ("gamemenu_board.cc", "GameMenuChunks", "kGameMenu", menu_board, "\x1b[40m\x1b[2J\x1b[0;1m",
     True, "The main menu"),
]


def board_source(function, table, chunks, what):
    lines = [
        "// %s as the caller's terminal receives it, one chunk per drawn row. Generated by" % what,
        "// tools/gen_screens.py from its drawing of the board; change the script, not this file.",
        '#include "terminal/builtin_screens.h"',
        "",
        "namespace mp {",
        "namespace {",
        "",
        "constexpr std::string_view %s[] = {" % table,
    ]
    for chunk in chunks:
        parts = cxx_literals(chunk)
        lines += ["    " + part for part in parts[:-1]]
        lines.append("    " + parts[-1] + ",")
    lines += [
        "};",
        "",
        "}  // namespace",
        "",
        "std::span<const std::string_view> %s() { return %s; }" % (function, table),
        "",
        "}  // namespace mp",
        "",
    ]
    return "\n".join(lines)


def main():
    import argparse

    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description="Writes the board tables of the door's screens.")
    parser.add_argument("--check", action="store_true",
                        help="write nothing; fail when a board differs from what would be written")
    parser.add_argument("--dir", default=os.path.join(here, "..", "src", "terminal", "boards"),
                        help="the folder of the board files (src/terminal/boards)")
    args = parser.parse_args()
    stale = []
    for file_name, function, table, draw, opening, bold, what in BOARDS:
        chunks = encode(draw(), opening, bold)
        text = board_source(function, table, chunks, what)
        path = os.path.join(args.dir, file_name)
        if args.check:
            try:
                with open(path, encoding="latin-1", newline="") as f:
                    if f.read() != text:
                        stale.append(file_name)
            except OSError:
                stale.append(file_name)
            continue
        with open(path, "w", encoding="latin-1", newline="\n") as f:
            f.write(text)
        size = sum(len(c) for c in chunks)
        print("%-20s %5d bytes in %2d chunks" % (file_name, size, len(chunks)), file=sys.stderr)
    if stale:
        print("boards that differ from tools/gen_screens.py: " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

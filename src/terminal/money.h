// Dollar amounts with thousands separators, right-aligned in a 14-column field.
#pragma once

#include <cstdint>
#include <string>

#include "terminal/terminal.h"

namespace mp {

// The grouped text of an amount: 1234567 -> "1,234,567", -123 -> "-123", -1234 -> "-1,234".
std::string GroupedAmount(int32_t amount);
// Prints the amount so that it ends in the 14th column of the field at the cursor, then ends the line.
void PrintMoney(Terminal& t, int32_t amount);

}  // namespace mp

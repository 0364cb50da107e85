#pragma once

#include <string_view>

// Compares dotted version texts number by number ("11.0" > "9.3.5"); a
// missing or unreadable part counts as 0. Answers <0, 0 or >0.
int qk_compareSystemVersion(std::string_view version, std::string_view other);

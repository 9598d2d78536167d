// What the double of the debug-information store's block-driver entries kept
// (line-records-double.cpp): one test thread at a time records.
#pragma once

#include <utility>
#include <vector>

namespace line_records_double {

extern std::vector<std::pair<int, int>> line_records; // (opcode, native offset), in call order
extern std::vector<int> opened_blocks;                 // native offsets, in call order

void reset();

} // namespace line_records_double

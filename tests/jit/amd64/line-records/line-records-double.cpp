// Double of the debug-information store's entries the block driver calls
// (jit/amd64-emit-services.h) until that store lands: each call is kept, in call order, for the
// line-record tests. This binary links the engine libraries without the programs' placeholders
// of those entries, so these are their only definitions here.
#include "line-records-double.h"

#include "jit/amd64/amd64-emit-services.h"
#include "jit/ir/jit-ir.h"

namespace line_records_double {

std::vector<std::pair<int, int>> line_records;
std::vector<int> opened_blocks;

void reset()
{
    line_records.clear();
    opened_blocks.clear();
}

} // namespace line_records_double

void vorn_debug_open_block(VornCfg *, VornBasicBlock *, int native_offset)
{
    line_records_double::opened_blocks.push_back(native_offset);
}

void vorn_debug_record_line_number(VornCfg *, VornInst *ins, int native_offset)
{
    line_records_double::line_records.push_back({ins->opcode, native_offset});
}

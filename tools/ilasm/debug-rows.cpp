// Sequence-points blobs of the portable debug format: a header (local signature 0; the initial
// document is the row's column), then records. The first record's IL offset is absolute, later
// ones are deltas; a zero delta introduces a document change. Start line and column are absolute
// in the first visible record and signed deltas after it; a one-column span keeps every point
// visible (a zero span on one line would mark it hidden).
#include "debug-rows.h"

#include "metadata-writer.h"

namespace ilasm {

uint32_t DocumentList::row_of(const std::string &name)
{
    for (size_t i = 0; i < names.size(); i++)
        if (names[i] == name) return static_cast<uint32_t>(i + 1);
    names.push_back(name);
    return static_cast<uint32_t>(names.size());
}

std::vector<uint8_t> sequence_points_blob(const std::vector<LinePoint> &lines, const std::vector<uint32_t> &offsets,
                                          DocumentList &documents, uint32_t *document)
{
    std::vector<uint8_t> blob;
    put_compressed_u32(blob, 0); // no local signature
    *document = documents.row_of(lines.front().file);
    uint32_t current_document = *document;
    uint32_t last_il = 0, last_line = 0, last_column = 0;
    bool first = true;
    for (const LinePoint &point : lines) {
        uint32_t il = offsets[point.instr_index];
        if (!first && il <= last_il) continue; // a point after the last instruction, or none between
        uint32_t row = documents.row_of(point.file);
        if (row != current_document) {
            put_compressed_u32(blob, 0);
            put_compressed_u32(blob, row);
            current_document = row;
        }
        put_compressed_u32(blob, first ? il : il - last_il);
        put_compressed_u32(blob, 0); // the point covers one line...
        put_compressed_u32(blob, 1); // ...and one column
        if (first) {
            put_compressed_u32(blob, point.line);
            put_compressed_u32(blob, point.column);
        } else {
            put_compressed_i32(blob, static_cast<int32_t>(point.line - last_line));
            put_compressed_i32(blob, static_cast<int32_t>(point.column - last_column));
        }
        first = false;
        last_il = il;
        last_line = point.line;
        last_column = point.column;
    }
    return blob;
}

} // namespace ilasm

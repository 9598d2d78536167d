// Source positions of method bodies as portable debug rows kept in the image's own metadata: a
// Document row per source file and, per method, a sequence-points blob whose IL offsets come from
// the encoded body. A method's points are in body order with strictly increasing IL offsets.
#pragma once

#include "module.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ilasm {

// Source files in first-use order; rows are 1-based.
struct DocumentList {
    std::vector<std::string> names;
    uint32_t row_of(const std::string &name);
};

// The sequence-points blob of a body whose instruction i starts at offsets[i]; *document receives
// the row of the first point's file (the method row's Document column).
std::vector<uint8_t> sequence_points_blob(const std::vector<LinePoint> &lines, const std::vector<uint32_t> &offsets,
                                          DocumentList &documents, uint32_t *document);

} // namespace ilasm

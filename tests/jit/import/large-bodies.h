// Generated method bodies that are large but legal, for the compile-time bounds tests and
// benchmarks: a switch of n targets, n locals, n nested try/finally blocks, n if/else blocks in a
// row and n nested loops. Every body is modelled on a static void (int32) method (its argument is
// the switch selector and the conditions), never loops at run time when its argument is 0, and is
// valid IL the importer accepts.
#pragma once

#include <cstdint>
#include <memory>

#include "synthetic-method.h"

namespace import_test {

enum class LargeShape { switch_targets, locals, nested_try_finally, if_else_blocks, nested_loops };

// The shape's name for test and benchmark labels.
const char *large_shape_name(LargeShape shape);

// A body of the shape with n repetitions, not yet built (call build on the model).
std::unique_ptr<Synthetic> large_body(LargeShape shape, uint32_t n);

} // namespace import_test

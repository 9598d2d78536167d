// What the call-emission doubles of this directory record for the call tests.
#pragma once

namespace calls_test {

// How many calls the lowering double placed.
extern int lowered_calls;

} // namespace calls_test

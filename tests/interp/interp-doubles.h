// Doubles of the transform's later passes for the interpreter's tests (in place of their start-up
// placeholders): vector expansion answers as a transform without it would.
#pragma once

namespace interp_doubles {

void reset();

} // namespace interp_doubles

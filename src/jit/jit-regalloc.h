// Register utilities of the local allocator's layer that other passes ask: whether a variable's
// type fits one integer register (candidates of global allocation).
#pragma once

struct VornType;

// After reduction to the underlying type: the integer, pointer and reference kinds, and generic
// instances that are not value types. Boolean and char are not.
bool vorn_is_regsize_var(VornType *type);

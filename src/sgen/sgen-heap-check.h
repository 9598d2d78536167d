// The whole-heap consistency check of the debug options "verify-before-collections" and
// "verify-before-allocs": every reference of every object of every space names the start of a
// live object, and (unless allowed) every old-to-nursery reference is covered by the remembered
// set. Problems are logged, each with a description of the bad pointer, and the check stops the
// process at its end when it found any. It runs with the world stopped and changes nothing.
#pragma once

// Runs the check; with allow_missing_pinned it only checks that references are valid.
void sgen_check_whole_heap(bool allow_missing_pinned);

// Explains what an address points at, on standard output and the debug log; with setup the valid
// nursery object table is recorded first.
void sgen_describe_pointer(char *ptr, bool setup);
// Whether the option "verify-before-collections" asked for the check before each collection.
extern bool whole_heap_check_before_collection;

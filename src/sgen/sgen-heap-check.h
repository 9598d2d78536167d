// The heap checks of the collector's debug options: the whole-heap check ("verify-before-
// collections", "verify-before-allocs": every reference of every object of every space names the
// start of a live object, and unless allowed every old-to-nursery reference is remembered), the
// remembered-set and major-reference checks ("check-remset-consistency"), the mark-bit check
// after a major collection ("check-mark-bits") and the nursery-tag check ("check-nursery-untag").
// Each runs with the world stopped, changes no object, and stops the process when it finds damage.
#pragma once

// Runs the check; with allow_missing_pinned it only checks that references are valid.
void sgen_check_whole_heap(bool allow_missing_pinned);

// Explains what an address points at, on standard output and the debug log; with setup the valid
// nursery object table is recorded first.
void sgen_describe_pointer(char *ptr, bool setup);
// Every old-to-nursery reference is remembered or names a cemented object.
void sgen_check_remset_consistency(void);
// No reference of an old object names a word without a vtable.
void sgen_check_major_refs(void);
// After a major collection no live object refers to a dead one; with nursery_must_be_pinned
// every object left in the nursery is pinned.
void sgen_check_heap_marked(bool nursery_must_be_pinned);
// No nursery object keeps a pinned or forwarded tag.
void sgen_check_nursery_objects_untag(void);

// The options that switch the checks on (set by option parsing only).
extern bool whole_heap_check_before_collection;
extern bool remset_consistency_checks;
extern bool check_mark_bits_after_major_collection;
extern bool check_nursery_objects_untag;

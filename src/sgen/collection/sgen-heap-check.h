// The heap checks of the collector's debug options: the whole-heap check ("verify-before-
// collections", "verify-before-allocs": every reference of every object of every space names the
// start of a live object, and unless allowed every old-to-nursery reference is remembered), the
// remembered-set and major-reference checks ("check-remset-consistency"), the mark-bit check
// after a major collection ("check-mark-bits"), the nursery-tag check ("check-nursery-untag"), the
// mod-union and clean-nursery checks of concurrent marking ("mod-union-consistency-check",
// "check-concurrent"), the
// nursery verification and dump ("verify-nursery-at-minor-gc", "dump-nursery-at-minor-gc",
// "nursery-canaries"), the scan-start check ("check-scan-starts") and the XML heap dump ("heap-dump=").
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
// During a concurrent major collection: every reference from a marked old object to an unmarked
// old object lies on a set mod-union card ("mod-union-consistency-check").
void sgen_check_mod_union_consistency(void);
// The whole nursery walks cleanly with no forwarded or pinned object ("check-concurrent"; needs
// the nursery cleared at collections, which that option sets).
void sgen_debug_check_nursery_is_clean(void);

// The options that switch the checks on (set by option parsing only).
extern bool whole_heap_check_before_collection;
extern bool remset_consistency_checks;
extern bool check_mark_bits_after_major_collection;
extern bool check_nursery_objects_untag;
extern bool mod_union_consistency_check;
extern bool do_concurrent_checks;

struct GCMemSection;

// Walks the whole nursery reporting forwarded and pinned objects and scan starts inside objects,
// checking canaries when they are on; with dump every object and hole is logged too.
void sgen_debug_verify_nursery(bool dump);
// Every recorded nursery scan start names an object of 16 to 8000 bytes; then the major heap's.
void sgen_check_nursery_scan_starts(void);
// Opens the heap dump file and writes its root tag; dumping stays off when it cannot be opened.
void sgen_debug_enable_heap_dump(const char *filename);
bool sgen_heap_dump_enabled(void);
// One collection element of the heap dump ("minor" or "major"); nothing while dumping is off.
void sgen_debug_dump_heap(const char *type, int num, const char *reason);
void sgen_dump_section(GCMemSection *section, const char *type);
void sgen_dump_occupied(char *start, char *end, char *section_start);
// Opens path for writing with mode only when it is (or is created as) a regular file of this
// user with a single name and not a symbolic link; the descriptor, or -1.
int sgen_open_debug_output_file(const char *path, int mode);

extern bool do_scan_starts_check;
extern bool do_verify_nursery;
extern bool do_dump_nursery_content;

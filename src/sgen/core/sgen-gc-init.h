// Collector start-up and options: sgen_gc_init, the VORN_GC_PARAMS and VORN_GC_DEBUG grammars
// with their usage texts, the option warning, the number-in-interval parser, the debug file and
// the collection timestamp.
// Invariant: every setting is written once during initialisation, on the one thread that won
// gc_initialized, before any collection can start.
#pragma once

#include <cstddef>
#include <cstdint>

enum SgenMajorChoice : int { SGEN_MAJOR_UNSET, SGEN_MAJOR_SERIAL, SGEN_MAJOR_CONCURRENT, SGEN_MAJOR_CONCURRENT_PAR };
enum SgenMinorChoice : int { SGEN_MINOR_UNSET, SGEN_MINOR_SIMPLE, SGEN_MINOR_SIMPLE_PAR, SGEN_MINOR_SPLIT };
enum SgenModeChoice : int { SGEN_MODE_NONE, SGEN_MODE_BALANCED, SGEN_MODE_THROUGHPUT, SGEN_MODE_PAUSE };

// What the first pass over VORN_GC_PARAMS chose.
struct SgenCollectorChoice {
    int major;
    int minor;
    int mode;
};

// Settings of the second pass that go to the memory governor and the nursery.
struct SgenGCSettings {
    size_t max_heap;
    size_t soft_limit;
    double allowance_ratio;
    double save_target;
    bool debug_print_allowance;
    bool cement_enabled;
    bool dynamic_nursery;
    size_t min_nursery_size;
    size_t max_nursery_size;
};

extern volatile int32_t gc_initialized;
extern int64_t sgen_init_timestamp;
extern bool remset_copy_clear_par;

void sgen_gc_init(void);
bool sgen_gc_initialized(void);
int sgen_get_nursery_clear_policy_setting(void);

// The option passes on an option text (null: no text at all). Warnings go to standard error.
SgenCollectorChoice sgen_parse_collector_choice(const char *params);
// The same choice without the warnings: what a host reads to decide whether to add a collector.
SgenCollectorChoice sgen_collector_choice_of(const char *params);
void sgen_parse_gc_params(const char *params, SgenGCSettings *settings);
void sgen_parse_gc_debug(const char *debug, SgenGCSettings *settings);
bool parse_double_in_interval(const char *name, const char *text, double *out, double min, double max);

// Switches of the call-emitter and collector doubles (call-services-double.cpp).
#pragma once

#include <cstdint>

#include "metadata/class-internals.h"

namespace call_double {
extern bool card_table_present;
extern int nursery_bits;
extern bool allocator_present;
// Whether the collector hands out a vector allocator (off: newarr lowers to the helper call).
extern bool array_allocator_present;
extern VornMethod write_barrier_method;
extern VornMethod allocator_method;
extern VornClass *failing_vtable_class;
extern VornClassField *thread_static_field;
extern uint32_t thread_static_offset;
extern int class_inits_run;
constexpr size_t static_area_bytes = 256;
} // namespace call_double

// Switches of the call-emitter and collector doubles (call-services-double.cpp).
#pragma once

#include <cstdint>

#include "metadata/class-internals.h"

namespace call_double {
extern bool card_table_present;
extern int nursery_bits;
extern bool allocator_present;
extern VornMethod write_barrier_method;
extern VornMethod allocator_method;
extern VornClass *failing_vtable_class;
} // namespace call_double

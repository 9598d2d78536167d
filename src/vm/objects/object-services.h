// What the object model takes from the parts of the runtime core written beside it (start-up and
// the root domain): the root domain and its tombstone object, and the no-exec flag. Those files
// define these; the object model only calls them. The engine's callback table is reached
// through vm/runtime-callback-calls.h.
#pragma once

#include <cstdint>

struct VornDomain;
struct VornObject;


// Thread statics (built with the managed threads): reserves a thread-static area and answers its
// encoded offset; kind 1 is thread-static.
constexpr uint32_t SPECIAL_STATIC_THREAD = 1;
uint32_t vorn_alloc_special_static_data(uint32_t static_type, int32_t size, uint32_t align, uintptr_t *bitmap,
                                        int numbits);

// What this header's users also call, declared once beside the code that defines it.
#include "vm/domain/root-domain.h"
#include "vm/domain/runtime-shutdown.h"

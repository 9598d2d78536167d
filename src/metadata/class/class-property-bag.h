// The property bag of a class: a lock-free list of tagged items in ascending tag order. Items
// are never removed, so a reader may walk it at any time; an adder links its item with one
// compare-and-swap and restarts from the head when it loses a race. The record and its
// operations are declared with the class code (metadata/class-services.h); the class code
// defines the tags and item types.
#pragma once

#include "metadata/class/class-services.h"

// Freeing a method record, which the runtime core's memory managers do once they exist: here the
// record is left to the process (wrappers in these binaries live as long as it). One object file
// of its own, so a binary with its own definition never pulls this one.
#include "marshal/marshal-services.h"

void vorn_free_method(VornMethod *) {}

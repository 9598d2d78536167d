// The one interface-table service the generic-instance layer calls when a generic class is
// dropped: interface ids are assigned by the interface-table code, which this binary does not
// link, so no class here ever holds one and releasing is a no-op.
#include "metadata/type-system-services.h"

void vorn_unload_interface_id(VornClass *) {}

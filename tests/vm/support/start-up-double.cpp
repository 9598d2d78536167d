// What the object-model tests take from start-up: the root domain's ephemeron tombstone, here a
// static object that never moves.
#include "vm/object-layout.h"
#include "vm/object-services.h"

VornObject *vorn_get_ephemeron_tombstone(void)
{
    static VornObject tombstone;
    return &tombstone;
}

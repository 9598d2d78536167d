// Doubles of the collector queries the JIT's emitters make that no library linked here defines
// (the collector binding is not built yet). Exception constructors store references, so stores
// get a card table: a process-wide table of 64 Ki cards, 512 bytes each, wrapping by mask. No
// nursery, no managed allocator or write-barrier method.
#include "jit/jit-calls.h"
#include "sgen/sgen-vorn-info.h"

namespace {

constexpr int kCardShift = 9;
constexpr mword kCardMask = 0xffff;
uint8_t cards[kCardMask + 1];

} // namespace

uint8_t *vorn_gc_get_card_table(int *shift, mword *mask)
{
    *shift = kCardShift;
    *mask = kCardMask;
    return cards;
}
void *vorn_gc_get_nursery(int *bits, size_t *size)
{
    *bits = 0;
    *size = 0;
    return nullptr;
}
bool vorn_gc_card_table_nursery_check(void) { return false; }
VornMethod *vorn_gc_get_write_barrier(void) { return nullptr; }
VornMethod *vorn_gc_get_managed_allocator(VornClass *, bool, bool) { return nullptr; }
VornMethod *vorn_gc_get_managed_array_allocator(VornClass *) { return nullptr; }

// The card-marking barrier over the real collector's card table and nursery: nothing for stack
// stores, the nursery test in both compare forms, and, run on the processor, the card of
// (address >> shift) & mask marked only for nursery values when the check is on, for every value
// when it is off. The started collector (major=marksweep) always checks the nursery and keeps its
// nursery start low enough for the immediate compare; the cases that need the other answers set
// the collector's state aside and restore it. No collection runs meanwhile: this binary allocates
// nothing managed and no other thread runs code.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "amd64int-pipeline.h"
#include "amd64int-support.h"
#include "engine/patch/jump-info.h"
#include "jit/amd64/amd64-emit-int.h"
#include "sgen/spaces/sgen-marksweep.h"
#include "sgen/spaces/sgen-nursery-allocator.h"
#include "sgen/api/sgen-vorn-info.h"
#include "support/amd64-registers.h"

namespace {

using namespace amd64_regs;

// The collector's answers as a case needs them: the nursery check off (a concurrent major
// collector's answer) and the nursery start moved, restored after it.
struct CollectorShape {
    int32_t concurrent = sgen_major_collector.is_concurrent;
    char *nursery_start = sgen_nursery_start;
    CollectorShape(bool check, char *start)
    {
        sgen_major_collector.is_concurrent = check ? 0 : 1;
        if (start)
            sgen_nursery_start = start;
    }
    ~CollectorShape()
    {
        sgen_major_collector.is_concurrent = concurrent;
        sgen_nursery_start = nursery_start;
    }
    CollectorShape(const CollectorShape &) = delete;
    CollectorShape &operator=(const CollectorShape &) = delete;
};

struct CardTable {
    uint8_t *cards;
    int shift;
    uintptr_t mask;
};

CardTable card_table()
{
    CardTable t{};
    t.cards = vorn_gc_get_card_table(&t.shift, &t.mask);
    return t;
}

struct Nursery {
    uint8_t *start;
    int shift;
    size_t size;
};

Nursery nursery()
{
    Nursery n{};
    n.start = static_cast<uint8_t *>(vorn_gc_get_nursery(&n.shift, &n.size));
    return n;
}

std::string hex(uint64_t value)
{
    char buf[24];
    std::snprintf(buf, sizeof buf, "0x%llx", (unsigned long long)value);
    return buf;
}

TEST(CardBarrier, CollectorHasACardTableAndANursery)
{
    CardTable t = card_table();
    ASSERT_NE(t.cards, nullptr);
    EXPECT_GT(t.shift, 0);
    EXPECT_NE(t.mask, 0u);
    Nursery n = nursery();
    ASSERT_NE(n.start, nullptr);
    EXPECT_GT(n.size, 0u);
    EXPECT_EQ((uintptr_t)n.start & ((uintptr_t{1} << n.shift) - 1), 0u);
    EXPECT_TRUE(vorn_gc_card_table_nursery_check());
}

TEST(CardBarrier, StackRegistersEmitNothing)
{
    EmitUnit u;
    EXPECT_TRUE(u.emit(u.ins(OP_CARD_TABLE_WBARRIER, -1, RAX, RSP)).empty());
    EXPECT_TRUE(u.emit(u.ins(OP_CARD_TABLE_WBARRIER, -1, RSP, RSI)).empty());
    EXPECT_EQ(u.cfg->patches, nullptr);
}

TEST(CardBarrier, Sequences)
{
    CardTable t = card_table();
    Nursery n = nursery();
    ASSERT_NE(t.cards, nullptr);
    ASSERT_NE(n.start, nullptr);
    auto *high = reinterpret_cast<char *>(0x7fff000000000000ULL);
    const std::string mark = "mov rdx,rax; shr rdx," + hex((uint64_t)t.shift) + "; and rdx," + hex(t.mask) + "; ";
    struct Case {
        bool check;
        char *start; // null: the collector's own nursery
        int value;
        std::string text;
    };
    const Case cases[] = {
        {false, nullptr, RSI, mark},
        {true, nullptr, RSI,
         "mov rdx,rsi; shr rdx," + hex((uint64_t)n.shift) + "; cmp rdx," + hex((uintptr_t)n.start >> n.shift) +
             "; jne "},
        {true, high, RDX,
         "shr rdx," + hex((uint64_t)n.shift) + "; mov QWORD PTR [rsp-0x8],rbx; movabs rbx," +
             hex((uintptr_t)high >> n.shift) + "; cmp rdx,rbx; mov rbx,QWORD PTR [rsp-0x8]; jne "},
    };
    for (const Case &c : cases) {
        EmitUnit u;
        std::vector<uint8_t> bytes;
        {
            CollectorShape shape(c.check, c.start);
            bytes = u.emit(u.ins(OP_CARD_TABLE_WBARRIER, -1, RAX, c.value));
        }
        std::string text = disassemble_joined(bytes);
        // The rip displacement is patched later; the text shows it relative to this buffer.
        EXPECT_EQ(text.substr(0, c.text.size()), c.text) << text;
        EXPECT_NE(text.find(mark + "add rdx,QWORD PTR [rip+"), std::string::npos) << text;
        EXPECT_NE(text.find("mov BYTE PTR [rdx],0x1"), std::string::npos) << text;
        ASSERT_NE(u.cfg->patches, nullptr);
        EXPECT_EQ(u.cfg->patches->type, VORN_PATCH_INFO_GC_CARD_TABLE_ADDR);
        EXPECT_EQ(u.cfg->patches->data.target, t.cards);
        EXPECT_LE(bytes.size(), 56u);
        if (c.check) {
            // The nursery test's jne lands on the barrier's end.
            EXPECT_NE(text.find("jne " + hex(bytes.size())), std::string::npos) << text;
        } else {
            EXPECT_EQ(text.find("jne"), std::string::npos) << text;
        }
    }
}

using Barrier = void (*)(void *field, void *value);

// The barrier compiled as a whole method; the unit owns it and must outlive its calls.
Barrier compiled_barrier(PipelineUnit &u)
{
    VornBasicBlock *b = u.block();
    u.add(b, OP_MOVE, RAX, RDI);
    u.add(b, OP_CARD_TABLE_WBARRIER, -1, RAX, RSI);
    return u.compile_as<Barrier>();
}

TEST(CardBarrierExec, MarksOnlyNurseryValuesWhenChecked)
{
    static uint8_t heap[64 * 1024];
    CardTable t = card_table();
    Nursery n = nursery();
    ASSERT_NE(t.cards, nullptr);
    ASSERT_NE(n.start, nullptr);
    const size_t card_count = t.mask + 1;
    std::vector<uint8_t> before(card_count);
    for (bool check : {true, false}) {
        PipelineUnit unit(false, 0);
        Barrier f;
        {
            CollectorShape shape(check, nullptr);
            f = compiled_barrier(unit);
        }
        ASSERT_NE(f, nullptr);
        for (size_t field_at : {size_t{0}, size_t{4096}, size_t{40000}})
            for (bool young : {true, false}) {
                uint8_t *field = heap + field_at;
                size_t card = ((uintptr_t)field >> t.shift) & t.mask;
                // The collector's cards stay as they were but for the field's, cleared to see
                // whether the barrier marks it and set again afterwards if it was marked before.
                uint8_t was = t.cards[card];
                t.cards[card] = 0;
                std::memcpy(before.data(), t.cards, card_count);
                void *value = young ? n.start + 100 : heap + 8;
                f(field, value);
                bool marked_expected = young || !check;
                EXPECT_EQ(t.cards[card], marked_expected ? 1 : 0)
                    << "check " << check << " field +" << field_at << " young " << young;
                t.cards[card] = 0;
                EXPECT_EQ(std::memcmp(before.data(), t.cards, card_count), 0)
                    << "another card changed: check " << check << " field +" << field_at << " young " << young;
                t.cards[card] = was;
            }
    }
}

} // namespace

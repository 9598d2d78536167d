// The card-marking barrier: nothing for stack stores, the nursery test in both compare forms, and,
// run on the processor, the card of (address >> shift) & mask marked only for nursery values when
// the check is on, for every value when it is off.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "amd64int-gc-double.h"
#include "amd64int-pipeline.h"
#include "amd64int-support.h"
#include "engine/jump-info.h"
#include "jit/amd64-emit-int.h"

namespace {

constexpr int RAX = 0, RDX = 2, RSP = 4, RSI = 6, RDI = 7;

TEST(CardBarrier, StackRegistersEmitNothing)
{
    EmitUnit u;
    EXPECT_TRUE(u.emit(u.ins(OP_CARD_TABLE_WBARRIER, -1, RAX, RSP)).empty());
    EXPECT_TRUE(u.emit(u.ins(OP_CARD_TABLE_WBARRIER, -1, RSP, RSI)).empty());
    EXPECT_EQ(u.cfg->patches, nullptr);
}

TEST(CardBarrier, Sequences)
{
    struct Case {
        int check;
        uint8_t *nursery;
        int value;
        const char *text;
    };
    auto *high = reinterpret_cast<uint8_t *>(0x7fff000000000000ULL);
    const Case cases[] = {
        {0, gc_double::nursery, RSI,
         "mov rdx,rax; shr rdx,0x9; and rdx,0xff; add rdx,QWORD PTR [rip+0x0]; mov BYTE PTR [rdx],0x1"},
        {1, high, RDX,
         "shr rdx,0x10; mov QWORD PTR [rsp-0x8],rbx; movabs rbx,0x7fff00000000; cmp rdx,rbx; "
         "mov rbx,QWORD PTR [rsp-0x8]; jne 0x35; mov rdx,rax; shr rdx,0x9; and rdx,0xff; "
         "add rdx,QWORD PTR [rip+0x0]; mov BYTE PTR [rdx],0x1"},
    };
    for (const Case &c : cases) {
        EmitUnit u;
        gc_double::nursery_check = c.check;
        gc_double::nursery_start = c.nursery;
        std::vector<uint8_t> bytes = u.emit(u.ins(OP_CARD_TABLE_WBARRIER, -1, RAX, c.value));
        gc_double::nursery_check = 1;
        gc_double::nursery_start = gc_double::nursery;
        std::string text = disassemble_joined(bytes);
        // The rip displacement is patched later; the text shows it relative to this buffer.
        EXPECT_EQ(text.substr(0, text.find("add rdx,QWORD PTR [rip")), std::string(c.text).substr(0, std::string(c.text).find("add rdx,QWORD PTR [rip")));
        EXPECT_NE(text.find("mov BYTE PTR [rdx],0x1"), std::string::npos);
        ASSERT_NE(u.cfg->patches, nullptr);
        EXPECT_EQ(u.cfg->patches->type, VORN_PATCH_INFO_GC_CARD_TABLE_ADDR);
        EXPECT_EQ(u.cfg->patches->data.target, gc_double::card_table);
        EXPECT_LE(bytes.size(), 56u);
        if (c.check) {
            // The nursery test's jne lands on the barrier's end.
            EXPECT_NE(text.find("jne 0x" + [&] {
                char buf[16];
                std::snprintf(buf, sizeof buf, "%zx", bytes.size());
                return std::string(buf);
            }()), std::string::npos);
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
    for (int check : {1, 0}) {
        gc_double::nursery_check = check;
        PipelineUnit unit(false, 0);
        Barrier f = compiled_barrier(unit);
        gc_double::nursery_check = 1;
        for (size_t field_at : {size_t{0}, size_t{4096}, size_t{40000}})
            for (bool young : {true, false}) {
                std::memset(gc_double::card_table, 0, sizeof gc_double::card_table);
                uint8_t *field = heap + field_at;
                void *value = young ? gc_double::nursery + 100 : heap + 8;
                f(field, value);
                size_t card = ((uintptr_t)field >> gc_double::card_shift) & (gc_double::card_count - 1);
                bool marked_expected = young || !check;
                for (size_t i = 0; i < gc_double::card_count; i++)
                    EXPECT_EQ(gc_double::card_table[i], (i == card && marked_expected) ? 1 : 0)
                        << "check " << check << " field +" << field_at << " young " << young << " card " << i;
            }
    }
}

} // namespace

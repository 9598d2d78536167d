// The whole-heap check on the real collector, each case in a child of its own: a sound heap
// passes; a reference into the middle of an object, or to no object at all, is logged with a
// description of the pointer and stops the process at the end; an old-to-nursery reference the
// card table does not cover is reported unless missing entries are allowed or the target is
// pinned; and the two debug options run the check before collections and every N-th allocation.
// The remembered-set, major-reference, mark-bit and nursery-tag checks of their options likewise.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "sgen/binding/gc-init.h"
#include "sgen/spaces/sgen-alloc.h"
#include "sgen/collection/sgen-gc-requests.h"
#include "sgen/core/sgen-gc.h"
#include "sgen/collection/sgen-heap-check.h"
#include "sgen/spaces/sgen-nursery-allocator.h"
#include "sgen/collection/sgen-stw.h"
#include "sgen/api/sgen-vorn-barriers.h"
#include "sgen/init/sgen-child.h"
#include "sgen/init/sgen-init-engine.h"
#include "sgen/collection/sgen-gchandles.h"
#include "sgen/core/sgen-workers.h"
#include "sgen/spaces/sgen-marksweep.h"
#include "support/polling-wait.h"

namespace {

// Counted in 8-byte words from the start of the object, so the first two words of each test object
// come before the reference.
constexpr int FIELD = 2; // the reference word of the test objects (Test.Holder's field)
// 2 * 8 = 16 bytes. The case tables spell the same number out as "at offset 16" and "slot 16", so
// a change of layout has to reach those strings too.
constexpr long FIELD_OFFSET = FIELD * 8;

// An old object with one reference field, and a nursery object it may point at.
struct Heap {
    GCObject *old_obj;
    GCObject *young;
    // The cast comes before the addition, so FIELD steps over whole words: the result is old_obj
    // plus 16 bytes, not plus 2.
    GCObject **field() { return (GCObject **)old_obj + FIELD; }
};

// Starts the engine in the calling process, so a body calls it once and only inside a child. Both
// objects are 32 bytes, the size the expected "Size: 32" and "(size 32)" refer to. Their reference
// fields are left as allocated; each case then stores the one reference it is about.
Heap make_heap()
{
    dup2(2, 1); // the pointer description prints on standard output
    // Without buffering, the description reaches the shared descriptor at once. It keeps its place
    // among the lines written to standard error, and none of it is lost when the check ends the
    // process abnormally.
    setvbuf(stdout, nullptr, _IONBF, 0);
    start_engine_in_child();
    GCVTable *vt = fixture_vtable("Holder");
    Heap h;
    h.old_obj = sgen_alloc_obj_mature(vt, 32);
    h.young = sgen_alloc_obj(vt, 32);
    return h;
}

// The check as the nursery collection runs it: fragments cleared first.
void check(bool allow_missing)
{
    sgen_clear_nursery_fragments();
    sgen_check_whole_heap(allow_missing);
    // Reached only when the check returns, so a passing case can demand this line as proof that
    // the check ran to its end.
    fprintf(stderr, "check passed\n");
}

// One table row. The body is a plain function pointer, so the lambdas cannot capture; whatever
// they share with the test has to be static. A body that is not meant to die simply returns, and
// the child must then end with status 0.
struct Case {
    const char *what;
    void (*body)();
    bool dies;
    std::vector<std::string> lines; // substrings of standard error, in order
};

// Each row runs in a new child, so the damage one body does to its heap cannot reach the next.
// Rows about a bad pointer pass true to check(), which keeps a missing remembered-set entry from
// being the reason they fail.
TEST(SgenHeapCheck, ReportsEveryBadReferenceAndStopsAtTheEnd)
{
    const Case cases[] = {
        {"barriered old-to-young store", [] {
             Heap h = make_heap();
             // The barrier records the old-to-young reference, which is why the strict check below
             // accepts it.
             vorn_gc_wbarrier_set_field_internal(h.old_obj, h.field(), h.young);
             check(false);
         }, false, {"check passed"}},
        {"unremembered old-to-young store, missing entries allowed", [] {
             Heap h = make_heap();
             *h.field() = h.young;
             // The plain assignment above bypasses the barrier and leaves the reference
             // unrecorded. Only the true argument lets it pass; the same heap checked with false
             // is the dying case further down.
             check(true);
         }, false, {"check passed"}},
        {"unremembered store to a pinned object", [] {
             Heap h = make_heap();
             *h.field() = h.young;
             *(mword *)h.young |= SGEN_PINNED_BIT;
             // Calls the check directly instead of through check(), so the fragments are not
             // cleared here and the success line has to be printed by the body itself.
             sgen_check_whole_heap(false);
             fprintf(stderr, "check passed\n");
         }, false, {"check passed"}},
        {"unremembered old-to-young store", [] {
             Heap h = make_heap();
             *h.field() = h.young;
             // Not matched by the expected lines; the addresses are there to be compared with the
             // report when the case fails and its output is shown.
             fprintf(stderr, "young %s old %s\n", hex(h.young).c_str(), hex(h.old_obj).c_str());
             check(false);
         }, true, {"Oldspace->newspace reference", "at offset 16 in object", "(Test.Holder) not found in remsets.",
                   "!broken_heap"}},
        {"interior nursery pointer", [] {
             Heap h = make_heap();
             // Eight bytes into a 32-byte object is its second word, so the value lies inside the
             // nursery but is no object start. The report must find the enclosing object and give
             // the distance back to it, "interior-ptr offset 8".
             vorn_gc_wbarrier_set_field_internal(h.old_obj, h.field(), (GCObject *)((char *)h.young + 8));
             check(true);
         }, true, {"Invalid object pointer", "at offset 16 in object", "(Test.Holder):", "nursery-ptr",
                   "(interior-ptr offset 8)", "VTable: ", "Class: Test.Holder", "Descriptor: ", "Descriptor type: ",
                   "Size: 32", "!broken_heap"}},
        {"pointer past the last nursery object", [] {
             Heap h = make_heap();
             // The young object takes 32 bytes and is the last one allocated, so 4096 bytes past
             // its start is still nursery memory but belongs to no object. The description then
             // has no class or size to print.
             vorn_gc_wbarrier_set_field_internal(h.old_obj, h.field(), (GCObject *)((char *)h.young + 4096));
             check(true);
         }, true, {"Invalid object pointer", "nursery-ptr (unalloc'd-memory)", "!broken_heap"}},
        {"interior pointer into a pinned nursery object", [] {
             Heap h = make_heap();
             *(mword *)h.young |= SGEN_PINNED_BIT;
             // The pin bit was set in the object's first word. The expected vtable and class lines
             // show that the description must still identify the object with that bit present.
             vorn_gc_wbarrier_set_field_internal(h.old_obj, h.field(), (GCObject *)((char *)h.young + 8));
             check(true);
         }, true, {"Invalid object pointer", "(interior-ptr offset 8)", "Object is pinned.", "VTable: ",
                   "Class: Test.Holder", "!broken_heap"}},
        {"interior pointer into a forwarded nursery object", [] {
             Heap h = make_heap();
             // Has to be a real old object, because the description follows the forwarding address
             // and reports it in turn as the start of an object in oldspace.
             GCObject *copy = sgen_alloc_obj_mature(fixture_vtable("Holder"), 32);
             fprintf(stderr, "copy %s\n", hex(copy).c_str());
             SGEN_FORWARD_OBJECT(h.young, copy);
             vorn_gc_wbarrier_set_field_internal(h.old_obj, h.field(), (GCObject *)((char *)h.young + 8));
             check(true);
         }, true, {"copy ", "Invalid object pointer", "(interior-ptr offset 8)", "Object is forwarded to ",
                   "Pointer is the start of object ", "in oldspace.", "Class: Test.Holder", "!broken_heap"}},
        {"two bad references, both reported", [] {
             Heap h = make_heap();
             // Static storage lies outside every heap space, so its address is a bad reference of
             // a different kind from the interior pointer stored below. With both in place, the
             // check must go on after the first report to produce the second.
             static char not_an_object[64];
             *((GCObject **)h.young + FIELD) = (GCObject *)not_an_object;
             vorn_gc_wbarrier_set_field_internal(h.old_obj, h.field(), (GCObject *)((char *)h.young + 8));
             check(true);
         }, true, {"Invalid object pointer", "Invalid object pointer", "!broken_heap"}},
        {"interior pointer into a large object", [] {
             Heap h = make_heap();
             // At 10000 bytes the object goes to the large object space, as the expected "in LOS
             // space." confirms. The bad pointer is kept in the young object's field, where a
             // plain store is enough because no old-to-young reference arises.
             GCObject *large = sgen_alloc_obj(fixture_vtable("Big"), 10000);
             *((GCObject **)h.young + FIELD) = (GCObject *)((char *)large + 8);
             check(true);
         }, true, {"Invalid object pointer", "Pointer is at offset 0x8 of object", "in LOS space.", "Class: Test.Big",
                   "Size: 10000", "!broken_heap"}},
        {"interior pointer into an old object", [] {
             Heap h = make_heap();
             *((GCObject **)h.young + FIELD) = (GCObject *)((char *)h.old_obj + 8);
             check(true);
         }, true, {"Invalid object pointer", "Pointer is at offset 0x8 of object", "in oldspace.",
                   "Class: Test.Holder", "!broken_heap"}},
        {"pointer to no space", [] {
             Heap h = make_heap();
             static char not_an_object[64];
             *((GCObject **)h.young + FIELD) = (GCObject *)not_an_object;
             check(true);
         }, true, {"Invalid object pointer", "Pointer unknown.", "!broken_heap"}},
    };
    for (const Case &c : cases) {
        ChildResult r = run_child("major=marksweep", nullptr, c.body);
        if (c.dies)
            EXPECT_NE(r.status, 0) << c.what << "\n" << r.err;
        else
            EXPECT_EQ(r.status, 0) << c.what << "\n" << r.err;
        // Checked for dying cases as well: a non-zero status alone could come from any crash, and
        // the messages tie it to the intended check.
        EXPECT_TRUE(in_order(r.err, c.lines)) << c.what << "\n" << r.err;
    }
}

// The table above matches fragments only. Here the whole line is rebuilt from the real addresses,
// so swapping the target and the containing object in the report would be noticed.
TEST(SgenHeapCheck, TheReportNamesTheOffsetAndTheObjects)
{
    ChildResult r = run_child("major=marksweep", nullptr, [] {
        Heap h = make_heap();
        *h.field() = h.young;
        fprintf(stderr, "[%s] [%s]\n", hex(h.young).c_str(), hex(h.old_obj).c_str());
        check(false);
    });
    // For "[A1] [B2]" open is 0 and mid is 3. The young address is the 2 characters from 1; the
    // old one starts at mid + 3 = 6 and runs to the bracket at 8, giving 8 - 3 - 3 = 2 characters.
    // This relies on no earlier output containing a bracket.
    size_t open = r.err.find('['), mid = r.err.find("] [");
    // Stops the test if the child died before printing the addresses; the slices below would
    // otherwise be cut from meaningless positions.
    ASSERT_NE(mid, std::string::npos) << r.err;
    std::string young = r.err.substr(open + 1, mid - open - 1);
    std::string old_obj = r.err.substr(mid + 3, r.err.find(']', mid + 3) - mid - 3);
    std::string want = "Oldspace->newspace reference " + young + " at offset " + std::to_string(FIELD_OFFSET) +
                       " in object " + old_obj + " (Test.Holder) not found in remsets.\n";
    EXPECT_NE(r.err.find(want), std::string::npos) << r.err;
}

TEST(SgenHeapCheck, VerifyBeforeCollectionsChecksEachCollection)
{
    struct OptionCase {
        const char *what;
        bool broken;
        int generation;
    } cases[] = {
        {"sound heap, nursery collection", false, GENERATION_NURSERY},
        {"sound heap, major collection", false, GENERATION_OLD},
        {"broken heap, nursery collection", true, GENERATION_NURSERY},
        {"broken heap, major collection", true, GENERATION_OLD},
    };
    for (const OptionCase &c : cases) {
        // Static so that the captureless body can read them. They are set before run_child, and
        // the child starts with the values of the current row.
        static int generation;
        static bool broken;
        generation = c.generation;
        broken = c.broken;
        ChildResult r = run_child("major=marksweep", "verify-before-collections", [] {
            Heap h = make_heap();
            // Both variants go through the barrier, so the sound heap has no missing entry and the
            // broken one differs only in the 8-byte shift.
            GCObject *target = broken ? (GCObject *)((char *)h.young + 8) : h.young;
            vorn_gc_wbarrier_set_field_internal(h.old_obj, h.field(), target);
            sgen_gc_collect(generation);
            fprintf(stderr, "collected\n");
        });
        if (c.broken) {
            EXPECT_NE(r.status, 0) << c.what;
            EXPECT_TRUE(in_order(r.err, {"Invalid object pointer", "!broken_heap"})) << c.what << "\n" << r.err;
        } else {
            EXPECT_EQ(r.status, 0) << c.what << "\n" << r.err;
            // Exact equality, unlike the substring checks elsewhere: on a sound heap the
            // verification must print nothing of its own.
            EXPECT_EQ(r.err, "collected\n") << c.what;
        }
    }
}

TEST(SgenHeapCheck, VerifyBeforeAllocsChecksEveryNthAllocation)
{
    ChildResult r = run_child("major=marksweep", "verify-before-allocs=3", [] {
        Heap h = make_heap();
        // Stored only after make_heap, so checks triggered by allocations during start-up still
        // see a sound heap.
        vorn_gc_wbarrier_set_field_internal(h.old_obj, h.field(), (GCObject *)((char *)h.young + 8));
        // Printed before the vtable is fetched, because making a vtable can allocate and so
        // trigger the check already. The expected order holds in either case.
        fprintf(stderr, "allocating\n");
        // Three allocations in a row: one of them is a multiple of three.
        GCVTable *vt = fixture_vtable("Pinned");
        // If 7 allocations were counted before the loop, these are numbers 8, 9 and 10, and the
        // check fires at 9. With fewer than three iterations the result would depend on how many
        // allocations start-up made.
        for (int i = 0; i < 3; i++)
            sgen_alloc_obj(vt, 32);
        fprintf(stderr, "survived\n");
    });
    EXPECT_NE(r.status, 0);
    EXPECT_TRUE(in_order(r.err, {"allocating\n", "Invalid object pointer", "!broken_heap"})) << r.err;
    // Shows that the process stopped at one of the allocations and not later, for instance while
    // exiting.
    EXPECT_EQ(r.err.find("survived"), std::string::npos) << r.err;
}

// Each check of the other options: a sound heap passes (also through collections run with the
// option), and the damage each looks for stops the process with its message.
TEST(SgenHeapCheck, RemsetMajorRefMarkBitAndTagChecks)
{
    // Static and therefore zeroed, so the word read as a vtable pointer is null. It also has to be
    // static for the captureless body to use it.
    static char zero_words[64];
    const struct OptionCase {
        const char *what;
        const char *debug;
        void (*body)();
        bool dies;
        std::vector<std::string> lines;
    } cases[] = {
        {"barriered store, collections", "check-remset-consistency,check-mark-bits,check-nursery-untag", [] {
             Heap h = make_heap();
             vorn_gc_wbarrier_set_field_internal(h.old_obj, h.field(), h.young);
             // The collection may move the young object, so h is not used after this point.
             sgen_gc_collect(GENERATION_NURSERY);
             sgen_gc_collect(GENERATION_OLD);
             fprintf(stderr, "collected\n");
         }, false, {"collected"}},
        {"unremembered old-to-young store", nullptr, [] {
             Heap h = make_heap();
             *h.field() = h.young;
             // The same damage as in the whole-heap table, but this check has its own closing
             // message, "!missing_remsets", which tells the two apart.
             sgen_check_remset_consistency();
         }, true, {"Oldspace->newspace reference", "(Test.Holder) not found in remsets.", "!missing_remsets"}},
        {"unremembered store to a pinned object", nullptr, [] {
             Heap h = make_heap();
             *h.field() = h.young;
             *(mword *)h.young |= SGEN_PINNED_BIT;
             // A pinned target is still logged here but is not fatal, so the case expects both the
             // message and the line after the call.
             sgen_check_remset_consistency();
             fprintf(stderr, "checked\n");
         }, false, {"not found in remsets, but object is pinned.", "checked"}},
        {"old reference to a word without a vtable", nullptr, [] {
             Heap h = make_heap();
             *h.field() = (GCObject *)zero_words;
             sgen_check_major_refs();
         }, true, {"Could not load vtable for obj", "slot 16 (size 32)"}},
        {"pinned tag left in the nursery", nullptr, [] {
             Heap h = make_heap();
             *(mword *)h.young |= SGEN_PINNED_BIT;
             sgen_check_nursery_objects_untag();
         }, true, {"!SGEN_OBJECT_IS_PINNED (obj)"}},
        {"untagged nursery", nullptr, [] {
             make_heap();
             sgen_check_nursery_objects_untag();
             fprintf(stderr, "checked\n");
         }, false, {"checked"}},
        {"unpinned nursery object where all must be pinned", nullptr, [] {
             make_heap();
             // True demands that every object left in the nursery be pinned; the young object from
             // make_heap is not, and that alone trips the check.
             sgen_check_heap_marked(true);
         }, true, {"All objects remaining in the nursery must be pinned"}},
        {"forwarded tag left in the nursery", nullptr, [] {
             Heap h = make_heap();
             SGEN_FORWARD_OBJECT(h.young, h.old_obj);
             sgen_check_nursery_objects_untag();
         }, true, {"!SGEN_OBJECT_IS_FORWARDED (obj)"}},
        {"forwarded tag in a nursery that must be clean", nullptr, [] {
             Heap h = make_heap();
             SGEN_FORWARD_OBJECT(h.young, h.old_obj);
             // A separate check from the untag one above, with its own assertion text, so the same
             // forwarded object is tried against both.
             sgen_debug_check_nursery_is_clean();
         }, true, {"!object_is_forwarded (cur)"}},
        {"nursery object referring to a forwarded one", nullptr, [] {
             Heap h = make_heap();
             GCObject *second = sgen_alloc_obj(fixture_vtable("Holder"), 32);
             *((GCObject **)h.young + FIELD) = second;
             SGEN_FORWARD_OBJECT(second, h.old_obj);
             // False drops the demand that nursery objects be pinned. What remains wrong is that
             // young's field refers to an object already forwarded.
             sgen_check_heap_marked(false);
         }, true, {"!SGEN_OBJECT_IS_FORWARDED (__target)"}},
        {"the consistency check's lines at level 1", "1", [] {
             Heap h = make_heap();
             vorn_gc_wbarrier_set_field_internal(h.old_obj, h.field(), h.young);
             sgen_check_remset_consistency();
             fprintf(stderr, "checked\n");
         }, false, {"Begin heap consistency check...\n", "Heap consistency check done.\n", "checked"}},
    };
    for (const OptionCase &c : cases) {
        ChildResult r = run_child("major=marksweep", c.debug, c.body);
        if (c.dies)
            EXPECT_NE(r.status, 0) << c.what << "\n" << r.err;
        else
            EXPECT_EQ(r.status, 0) << c.what << "\n" << r.err;
        EXPECT_TRUE(in_order(r.err, c.lines)) << c.what << "\n" << r.err;
    }
}

// An unreachable old object whose address no stack slot or register holds (conservative stack
// scanning would keep it alive): only its complement is kept.
uintptr_t hidden_old_object;

// Kept out of line so that the plain address exists only in this frame, which is gone on return.
// Inlined, it could linger in the frame of the case body, which is scanned during marking.
__attribute__((noinline)) void make_hidden_old_object(void)
{
    // Inverting every bit turns 0x1000 into 0xffffffffffffefff, which does not look like a heap
    // address to the scan. Inverting again gives the object back.
    hidden_old_object = ~(uintptr_t)sgen_alloc_obj_mature(fixture_vtable("Holder"), 32);
}

// Starts a concurrent major collection and waits (bounded) until its workers have marked.
void start_concurrent_marking(void)
{
    // The collection is started with the GC lock held, and the lock is released before the wait
    // below.
    sgen_gc_lock();
    sgen_perform_collection(0, GENERATION_OLD, "test", false, true);
    sgen_gc_unlock();
    // At most 10000 sleeps of 1 ms, roughly ten seconds. Running out of time is not reported here;
    // the caller goes on and its own check decides the result.
    for (int i = 0; i < 10000 && !sgen_workers_all_done(); ++i)
        test_wait::poll_and_sleep(std::chrono::milliseconds(1));
}

// The two checks of the concurrent collector: a store between old objects made during marking
// without the barrier is missing from the mod-union cards; a pinned tag left in the nursery when
// a concurrent collection starts is caught by the nursery-clean check.
TEST(SgenHeapCheck, ConcurrentChecksCatchMissingModUnionCardsAndTaggedNurseryObjects)
{
    const struct ConcurrentCase {
        const char *what;
        const char *debug;
        void (*body)();
        bool dies;
        std::vector<std::string> lines;
    } cases[] = {
        {"unbarriered old-to-old store while marking", nullptr, [] {
             Heap h = make_heap();
             // The handle makes old_obj reachable, so marking visits it while its field does not
             // yet refer to the hidden object. The store made afterwards is then one that marking
             // has not seen.
             sgen_gchandle_new(h.old_obj, false);
             // Has to exist before marking starts. Since nothing refers to it, marking passes it
             // by, and the later store creates a reference to an unmarked object.
             make_hidden_old_object();
             start_concurrent_marking();
             *h.field() = (GCObject *)~hidden_old_object;
             sgen_check_mod_union_consistency();
         }, true, {"major->major reference", "at offset 16 in object", "(Test.Holder) not found in remsets.",
                   "!missing_remsets"}},
        {"barriered old-to-old store while marking", nullptr, [] {
             Heap h = make_heap();
             sgen_gchandle_new(h.old_obj, false);
             make_hidden_old_object();
             start_concurrent_marking();
             vorn_gc_wbarrier_set_field_internal(h.old_obj, h.field(), (GCObject *)~hidden_old_object);
             // The check consults the mod-union cards, while the barrier marks the card table.
             // This step carries the marks over, so it has to come between the store and the
             // check.
             sgen_major_collector.update_cardtable_mod_union();
             sgen_check_mod_union_consistency();
             fprintf(stderr, "checked\n");
         }, false, {"checked"}},
        {"pinned tag left in the nursery", "check-concurrent", [] {
             Heap h = make_heap();
             *(mword *)h.young |= SGEN_PINNED_BIT;
             sgen_debug_check_nursery_is_clean();
         }, true, {"!object_is_pinned (cur)"}},
        {"clean nursery at a concurrent start and finish", "check-concurrent", [] {
             make_heap();
             start_concurrent_marking();
             // Asks for a major collection while the concurrent one is under way, which takes the
             // run through its finish with the option's checks active.
             sgen_gc_collect(GENERATION_OLD);
             fprintf(stderr, "checked\n");
         }, false, {"checked"}},
    };
    for (const ConcurrentCase &c : cases) {
        // These cases need the concurrent collector; the other tests in this file run with plain
        // marksweep.
        ChildResult r = run_child("major=marksweep-conc", c.debug, c.body);
        if (c.dies)
            EXPECT_NE(r.status, 0) << c.what << "\n" << r.err;
        else
            EXPECT_EQ(r.status, 0) << c.what << "\n" << r.err;
        EXPECT_TRUE(in_order(r.err, c.lines)) << c.what << "\n" << r.err;
    }
}

} // namespace

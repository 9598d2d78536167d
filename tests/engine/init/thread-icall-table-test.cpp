// The internal-call table's entries for Interlocked, LowLevelLifoSemaphore, Monitor and Thread,
// in a binary that links the runtime core: each entry holds its function and keeps its flags.
#include <gtest/gtest.h>

#include <string>

#include "icall/core/icall-table.h"
#include "icall/registry/icall.h"
#include "vm/icalls/thread-icall-entries.h"

namespace {

// Looks up a hand-written list of class and method names in the runtime's static internal-call
// table and compares the function pointer and flags found there with the expected ones. The list
// also serves as a count: summing the table's own method totals for the same four classes exposes
// a method that the table has and the list lacks. Adding or removing a method of these classes in
// the table therefore needs a matching change here. Nothing is called through the pointers; they
// are compared as addresses.
struct Entry {
    const char *klass;
    // Part of the lookup key, so overloads carry their parameter types: Add(int&,int) and
    // Add(long&,long) are separate rows with separate functions.
    const char *method;
    // Type-erased, because the listed functions have unlike signatures and share one array.
    void *function;
    // Compared for equality rather than bit by bit, so an extra flag in the table fails the test
    // too.
    uint8_t flags;
};

// Taking f by value lets a function name decay to a pointer, and deducing F lets one helper accept
// the differing signatures.
template <typename F> void *address(F f) { return reinterpret_cast<void *>(f); }

// Expected on the rows whose function name ends in _raw; the others expect 0. Monitor's Enter
// carries it, for example, and get_LockContentionCount does not.
constexpr uint8_t H = VORN_ICALL_TAKES_HANDLES;

// Holds 39 rows: 15 for Interlocked, 4 for LowLevelLifoSemaphore, 7 for Monitor and 13 for Thread.
// Rows must be distinct, since a repeated one would pass its lookup yet raise the total used in
// the closing count.
const Entry kEntries[] = {
    {"System.Threading.Interlocked", "Add(int&,int)", address(ves_icall_System_Threading_Interlocked_Add_Int), 0},
    {"System.Threading.Interlocked", "Add(long&,long)", address(ves_icall_System_Threading_Interlocked_Add_Long), 0},
    {"System.Threading.Interlocked", "CompareExchange(int&,int,int)",
     address(ves_icall_System_Threading_Interlocked_CompareExchange_Int), 0},
    {"System.Threading.Interlocked", "CompareExchange(int&,int,int,bool&)",
     address(ves_icall_System_Threading_Interlocked_CompareExchange_Int_Success), 0},
    {"System.Threading.Interlocked", "CompareExchange(long&,long,long)",
     address(ves_icall_System_Threading_Interlocked_CompareExchange_Long), 0},
    {"System.Threading.Interlocked", "CompareExchange(object&,object&,object&,object&)",
     address(ves_icall_System_Threading_Interlocked_CompareExchange_Object), 0},
    {"System.Threading.Interlocked", "Decrement(int&)", address(ves_icall_System_Threading_Interlocked_Decrement_Int),
     0},
    {"System.Threading.Interlocked", "Decrement(long&)",
     address(ves_icall_System_Threading_Interlocked_Decrement_Long), 0},
    {"System.Threading.Interlocked", "Exchange(int&,int)", address(ves_icall_System_Threading_Interlocked_Exchange_Int),
     0},
    {"System.Threading.Interlocked", "Exchange(long&,long)",
     address(ves_icall_System_Threading_Interlocked_Exchange_Long), 0},
    {"System.Threading.Interlocked", "Exchange(object&,object&,object&)",
     address(ves_icall_System_Threading_Interlocked_Exchange_Object), 0},
    {"System.Threading.Interlocked", "Increment(int&)", address(ves_icall_System_Threading_Interlocked_Increment_Int),
     0},
    {"System.Threading.Interlocked", "Increment(long&)",
     address(ves_icall_System_Threading_Interlocked_Increment_Long), 0},
    {"System.Threading.Interlocked", "MemoryBarrierProcessWide",
     address(ves_icall_System_Threading_Interlocked_MemoryBarrierProcessWide), 0},
    {"System.Threading.Interlocked", "Read(long&)", address(ves_icall_System_Threading_Interlocked_Read_Long), 0},
    {"System.Threading.LowLevelLifoSemaphore", "DeleteInternal",
     address(ves_icall_System_Threading_LowLevelLifoSemaphore_DeleteInternal), 0},
    {"System.Threading.LowLevelLifoSemaphore", "InitInternal",
     address(ves_icall_System_Threading_LowLevelLifoSemaphore_InitInternal), 0},
    {"System.Threading.LowLevelLifoSemaphore", "ReleaseInternal",
     address(ves_icall_System_Threading_LowLevelLifoSemaphore_ReleaseInternal), 0},
    {"System.Threading.LowLevelLifoSemaphore", "TimedWaitInternal",
     address(ves_icall_System_Threading_LowLevelLifoSemaphore_TimedWaitInternal), 0},
    {"System.Threading.Monitor", "Enter", address(ves_icall_System_Threading_Monitor_Monitor_Enter_raw), H},
    {"System.Threading.Monitor", "InternalExit", address(vorn_monitor_exit_icall_raw), H},
    {"System.Threading.Monitor", "Monitor_pulse", address(ves_icall_System_Threading_Monitor_Monitor_pulse_raw), H},
    {"System.Threading.Monitor", "Monitor_pulse_all", address(ves_icall_System_Threading_Monitor_Monitor_pulse_all_raw),
     H},
    {"System.Threading.Monitor", "Monitor_wait", address(ves_icall_System_Threading_Monitor_Monitor_wait_raw), H},
    {"System.Threading.Monitor", "get_LockContentionCount",
     address(ves_icall_System_Threading_Monitor_Monitor_LockContentionCount), 0},
    {"System.Threading.Monitor", "try_enter_with_atomic_var",
     address(ves_icall_System_Threading_Monitor_Monitor_try_enter_with_atomic_var_raw), H},
    {"System.Threading.Thread", "FreeInternal",
     address(ves_icall_System_Threading_InternalThread_Thread_free_internal_raw), H},
    {"System.Threading.Thread", "GetCurrentOSThreadId", address(ves_icall_System_Threading_Thread_GetCurrentOSThreadId_raw),
     H},
    {"System.Threading.Thread", "GetCurrentThread", address(ves_icall_System_Threading_Thread_GetCurrentThread), 0},
    {"System.Threading.Thread", "GetState", address(ves_icall_System_Threading_Thread_GetState_raw), H},
    {"System.Threading.Thread", "InitInternal", address(ves_icall_System_Threading_Thread_InitInternal_raw), H},
    {"System.Threading.Thread", "InterruptInternal", address(ves_icall_System_Threading_Thread_Interrupt_internal_raw),
     H},
    {"System.Threading.Thread", "JoinInternal", address(ves_icall_System_Threading_Thread_Join_internal_raw), H},
    {"System.Threading.Thread", "QzrState", address(ves_icall_System_Threading_Thread_QzrState_raw), H},
    {"System.Threading.Thread", "SetName_icall", address(ves_icall_System_Threading_Thread_SetName_icall_raw), H},
    {"System.Threading.Thread", "SetPriority", address(ves_icall_System_Threading_Thread_SetPriority_raw), H},
    {"System.Threading.Thread", "SetState", address(ves_icall_System_Threading_Thread_SetState_raw), H},
    {"System.Threading.Thread", "StartInternal", address(ves_icall_System_Threading_Thread_StartInternal_raw), H},
    {"System.Threading.Thread", "YieldInternal", address(ves_icall_System_Threading_Thread_YieldInternal), 0},
};

TEST(ThreadIcallTable, EveryThreadingEntryHoldsItsFunction)
{
    const VornIcallStaticTable *table = vorn_icall_static_table();
    for (const Entry &e : kEntries) {
        // A negative index means the name was not found. The check below has to stop the test,
        // because index then becomes a subscript into the table's arrays.
        int index = vorn_icall_table_find(table, e.klass, e.method);
        ASSERT_GE(index, 0) << e.klass << "::" << e.method;
        // Without this, a null on both sides would pass the comparison that follows.
        EXPECT_NE(e.function, nullptr) << e.method;
        EXPECT_EQ(reinterpret_cast<void *>(table->functions[index]), e.function) << e.klass << "::" << e.method;
        EXPECT_EQ(table->flags[index], e.flags) << e.klass << "::" << e.method;
    }
    // Every method of the four classes is listed above.
    int listed = 0;
    // The difference between neighbouring type_descs values is a class's method count: starts of
    // 100 and 115 would give 15. The last class reads type_descs[class_count], so the array needs
    // a closing element past the classes.
    for (int c = 0; c < table->class_count; c++) {
        std::string name = table->type_names_str + table->type_names_idx[c];
        // Whole names are matched, so other classes of the namespace add nothing. A class newly
        // added to kEntries must be named here as well.
        if (name == "System.Threading.Interlocked" || name == "System.Threading.LowLevelLifoSemaphore" ||
            name == "System.Threading.Monitor" || name == "System.Threading.Thread")
            listed += table->type_descs[c + 1] - table->type_descs[c];
    }
    // Once the lookups have passed, a larger total means a method without a row, and a smaller one
    // a repeated row.
    EXPECT_EQ(listed, (int)(sizeof kEntries / sizeof kEntries[0]));
}

} // namespace

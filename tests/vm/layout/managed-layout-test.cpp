// Every field the runtime core reads at a fixed offset must sit at the same offset in the core
// library's class as the type system lays it out; the records of vm/object-layout.h and the
// core library are two spellings of one layout. The core library is the one start-up of the
// whole engine loaded.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "metadata/class/class-init.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-layout.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-services.h"
#include "vm/objects/object-layout.h"

namespace {

// One row of the comparison: a managed class and field by name, with the byte offset the native
// record gives that field. The offset counts from the start of the object, header included, so it
// can be compared with the type system's number without any adjustment.
struct FieldCase {
    const char *name_space;
    const char *klass;
    const char *field;
    size_t offset;
};

// The record's member name is turned into the managed field name, so both sides must be spelled
// alike: the Exception row for message looks for a managed field called message. Renaming a member
// on one side alone makes the search return -1, and the row fails.
#define LAYOUT(ns, cls, record, field) {ns, cls, #field, offsetof(record, field)}
// Takes the managed name separately, for fields such as _firstChar, which the record calls chars.
#define LAYOUT_AS(ns, cls, managed, record, field) {ns, cls, managed, offsetof(record, field)}

// The rows are independent, since each one loads its own class, so their order has no meaning. A
// field belongs under the class that declares it: MulticastDelegate lists delegates alone, and
// what it inherits from Delegate is checked in the Delegate rows.
const FieldCase kFields[] = {
    LAYOUT_AS("System", "String", "_stringLength", VornString, length),
    LAYOUT_AS("System", "String", "_firstChar", VornString, chars),
    LAYOUT("System", "Exception", VornException, inner_exception),
    LAYOUT("System", "Exception", VornException, message),
    LAYOUT("System", "Exception", VornException, help_link),
    LAYOUT("System", "Exception", VornException, source),
    LAYOUT("System", "Exception", VornException, data),
    LAYOUT("System", "Exception", VornException, trace_ips),
    LAYOUT("System", "Exception", VornException, stack_trace),
    LAYOUT("System", "Exception", VornException, remote_stack_trace),
    LAYOUT("System", "Exception", VornException, target_site),
    LAYOUT("System", "Exception", VornException, dynamic_methods),
    LAYOUT("System", "Exception", VornException, hresult),
    LAYOUT("System", "Exception", VornException, class_name),
    LAYOUT("System", "Exception", VornException, captured_state),
    LAYOUT("System", "Exception", VornException, reserved_word),
    LAYOUT("System", "Exception", VornException, native_trace_ips),
    LAYOUT("System", "Exception", VornException, caught_in_unmanaged),
    LAYOUT("System", "Delegate", VornDelegate, method_ptr),
    LAYOUT("System", "Delegate", VornDelegate, invoke_impl),
    LAYOUT("System", "Delegate", VornDelegate, target),
    LAYOUT_AS("System", "Delegate", "method", VornDelegate, method),
    LAYOUT("System", "Delegate", VornDelegate, native_ftnptr),
    LAYOUT("System", "Delegate", VornDelegate, extra_arg),
    LAYOUT("System", "Delegate", VornDelegate, invoke_info),
    LAYOUT("System", "Delegate", VornDelegate, interp_method),
    LAYOUT("System", "Delegate", VornDelegate, interp_invoke_impl),
    LAYOUT("System", "Delegate", VornDelegate, method_info),
    LAYOUT("System", "Delegate", VornDelegate, original_method_info),
    LAYOUT("System", "Delegate", VornDelegate, data),
    LAYOUT("System", "Delegate", VornDelegate, method_is_virtual),
    LAYOUT("System", "Delegate", VornDelegate, bound),
    LAYOUT("System", "MulticastDelegate", VornMulticastDelegate, delegates),
    LAYOUT("System.Threading", "Thread", VornThreadInternal, lock_thread_id),
    LAYOUT("System.Threading", "Thread", VornThreadInternal, handle),
    LAYOUT("System.Threading", "Thread", VornThreadInternal, native_handle),
    LAYOUT("System.Threading", "Thread", VornThreadInternal, name_chars),
    LAYOUT("System.Threading", "Thread", VornThreadInternal, name_free),
    LAYOUT("System.Threading", "Thread", VornThreadInternal, name_length),
    LAYOUT("System.Threading", "Thread", VornThreadInternal, state),
    LAYOUT("System.Threading", "Thread", VornThreadInternal, abort_exc),
    LAYOUT("System.Threading", "Thread", VornThreadInternal, abort_state_handle),
    LAYOUT("System.Threading", "Thread", VornThreadInternal, tid),
    LAYOUT("System.Threading", "Thread", VornThreadInternal, debugger_thread),
    LAYOUT("System.Threading", "Thread", VornThreadInternal, static_data),
    LAYOUT("System.Threading", "Thread", VornThreadInternal, thread_info),
    LAYOUT("System.Threading", "Thread", VornThreadInternal, interruption_requested),
    LAYOUT("System.Threading", "Thread", VornThreadInternal, longlived),
    LAYOUT("System.Threading", "Thread", VornThreadInternal, threadpool_thread),
    LAYOUT("System.Threading", "Thread", VornThreadInternal, external_eventloop),
    LAYOUT("System.Threading", "Thread", VornThreadInternal, apartment_state),
    LAYOUT("System.Threading", "Thread", VornThreadInternal, managed_id),
    LAYOUT("System.Threading", "Thread", VornThreadInternal, small_id),
    LAYOUT("System.Threading", "Thread", VornThreadInternal, manage_callback),
    LAYOUT("System.Threading", "Thread", VornThreadInternal, flags),
    LAYOUT("System.Threading", "Thread", VornThreadInternal, thread_pinning_ref),
    LAYOUT("System.Threading", "Thread", VornThreadInternal, priority),
    LAYOUT("System.Threading", "Thread", VornThreadInternal, owned_mutexes),
    LAYOUT("System.Threading", "Thread", VornThreadInternal, suspended),
    LAYOUT("System.Threading", "Thread", VornThreadInternal, self_suspended),
    LAYOUT("System.Threading", "Thread", VornThreadInternal, thread_state),
    LAYOUT("System.Threading", "Thread", VornThreadInternal, internal_thread),
    LAYOUT("System.Threading", "Thread", VornThreadInternal, pending_exception),
};

class ManagedLayout : public testing::Test {
protected:
    // Reads the global when the suite starts rather than during static initialization, when the
    // engine has not filled it yet.
    static void SetUpTestSuite() { corlib = vorn_defaults.corlib; }
    // A fatal failure in SetUp makes googletest skip the test body, so load is not reached with a
    // null image.
    void SetUp() override { ASSERT_NE(corlib, nullptr) << "start-up loaded the core library"; }
    static VornClass *load(const char *name_space, const char *name)
    {
        VornClass *klass = vorn_class_try_load_from_name(corlib, name_space, name);
        // A class that is not found is handed back as null for the caller's ASSERT_NE to report. A
        // found one is initialized here, before the callers ask about its failure state and
        // instance size.
        if (klass)
            vorn_class_init_internal(klass);
        return klass;
    }
    // The offset the type system gave the field, searching the class only (not its parents).
    static int field_offset(VornClass *klass, const char *name)
    {
        // The fields are set up before the walk that reads their offsets. The walk's cursor has to
        // start at null, and the loop ends when the query returns null.
        vorn_class_setup_fields(klass);
        void *iter = nullptr;
        while (VornClassField *field = vorn_class_get_fields_internal(klass, &iter))
            if (strcmp(field->name, name) == 0)
                return field->offset;
        // No record offset is negative, so a missing field fails the comparison just as a
        // misplaced one does, and shows as -1 in the message.
        return -1;
    }
    static VornImage *corlib;
};

VornImage *ManagedLayout::corlib;

TEST_F(ManagedLayout, EveryRuntimeFieldSitsAtItsRecordOffset)
{
    for (const FieldCase &c : kFields) {
        // Names the row in a failure message, which would otherwise show only two numbers from a
        // line shared by the whole table.
        SCOPED_TRACE(std::string(c.name_space) + "." + c.klass + "::" + c.field);
        VornClass *klass = load(c.name_space, c.klass);
        // A missing or failed class ends the whole test, since ASSERT returns from the body and
        // the rows after it are not compared. A wrong offset is only recorded, so one run can list
        // several misplaced fields.
        ASSERT_NE(klass, nullptr);
        ASSERT_FALSE(vorn_class_has_failure(klass));
        EXPECT_EQ(field_offset(klass, c.field), (int)c.offset);
    }
}

TEST_F(ManagedLayout, RuntimeRecordsCoverTheManagedInstances)
{
    // The runtime's record ends where the core library's instance data ends, or earlier when
    // the class library keeps further fields of its own after the runtime's.
    struct SizeCase {
        const char *name_space, *klass;
        size_t record_size;
        // True where the instance must end exactly with the record; false where it may be longer,
        // so that only an instance too short for the record fails.
        bool exact;
    } cases[] = {
        {"System", "Object", sizeof(VornObject), true},
        {"System", "Exception", sizeof(VornException), true},
        {"System", "MulticastDelegate", sizeof(VornMulticastDelegate), true},
        {"System.Threading", "Thread", offsetof(VornThreadInternal, pending_exception) + 8, false},
    };
    for (const SizeCase &c : cases) {
        SCOPED_TRACE(c.klass);
        VornClass *klass = load(c.name_space, c.klass);
        ASSERT_NE(klass, nullptr);
        // For Thread the compared size is the offset of pending_exception plus 8 rather than the
        // size of the record, so whatever the record has past those eight bytes does not count.
        // Fields slipped in between the known ones are caught by the offset test, not here.
        if (c.exact)
            EXPECT_EQ((size_t)vorn_class_instance_size(klass), c.record_size);
        else
            EXPECT_GE((size_t)vorn_class_instance_size(klass), c.record_size);
    }
}

TEST_F(ManagedLayout, ArrayAndStringHeadersMatchTheirClasses)
{
    // Arrays and strings have no managed fields for their headers: System.Array carries none, and
    // the string's first character follows the length without padding.
    VornClass *array = load("System", "Array");
    ASSERT_NE(array, nullptr);
    // An instance no larger than the bare object header means System.Array declares no instance
    // fields; adding one would raise the size and fail here.
    EXPECT_EQ(vorn_class_instance_size(array), (int32_t)sizeof(VornObject));
    EXPECT_EQ(offsetof(VornString, chars) - offsetof(VornString, length), 4u);
    // The constant must name the offset where the elements begin, so that adding it to an array's
    // address lands on the first element.
    EXPECT_EQ(VORN_SIZEOF_VORN_ARRAY, offsetof(VornArray, vector));
}

} // namespace

// The invoke trampoline on the whole path: an Objective-C class whose class methods are the
// trampoline stubs, sent messages through objc_msgSend; the managed lookup, peer and type-name
// callbacks are stand-ins that route selectors to the IL fixture's Fixture.Invoked methods. The
// real invoke trampoline runs behind a pass-through body that counts the writer's calls.
#include <gtest/gtest.h>

#include <objc/runtime.h>

#include <atomic>
#include <cstring>
#include <string>

#include "bridge-objc-fixtures.h"
#include "bridge-test-support.h"
#include "bridge/class-checks.h"
#include "bridge/delegate-calls.h"
#include "bridge/delegates.h"
#include "bridge/exceptions.h"
#include "bridge/gchandles.h"
#include "bridge/invoke-trampoline.h"
#include "bridge/objc-send.h"
#include "bridge/peers.h"
#include "bridge/trampolines.h"
#include "eglib/gmem.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/types/method-full-name.h"
#include "reflection/reflection-objects.h"
#include "vm/objects/object-public.h"

namespace {

struct Route {
    const char *selector;
    const char *method;
};

// Some routes are mismatched on purpose to provoke failures. "storeTwice:and:" sends two arguments
// to Store, which takes one, "storeThrough:" sends it a pointer, and "rawPointer:" sends an int
// pointer to a method that wants an object. "unrouted" and "initWithValue:" have stubs but no
// entry here.
const Route ROUTES[] = {
    {"store:", "Store"},
    {"stored", "Stored"},
    {"storeStructure:andInt:", "StoreStructureAndInt"},
    {"makeObject:error:", "MakeObject"},
    {"keepObject:", "KeepObject"},
    {"takeInteger:object:", "TakeTwo"},
    {"storePair:pair:int:", "StorePairs"},
    {"objectFor:", "ObjectFor"},
    {"name", "Name"},
    {"storeTwice:and:", "Store"},
    {"storeThrough:", "Store"},
    {"handlePlus:", "HandleOf"},
    {"raise", "Throw"},
    {"lengthOf:", "Length"},
    {"init", ".ctor"},
    {"rawPointer:", "TakeObject"},
    {"shout:", "Shout"},
    {"exclaim:", "Exclaim"},
    {"swap:", "Swap"},
    {"twice:", "Twice"},
};

// The callbacks are plain functions without a context argument, so tests steer them and read their
// counts through this one global, which SetUp replaces before each test.
struct Settings {
    int lookups = 0;
    int writer_calls = 0;
    bool has_peer = false;
    // True makes a pointer parameter an out parameter, false makes it a ref parameter whose
    // incoming value matters.
    bool out_parameters = true;
    bool peer_lookup_raises = false;
    id peer_handle = nil;  // the native object a new peer stands for (nil: the object itself)
    uint32_t semantic = 0;  // what the lookup puts in the description
    bool transient = false;
    id wrapped = nil;       // the last native object a peer was asked for
    int disposed = 0;
    int peers_created = 0;
    bool bind_as_number = false;  // the lookup binds the result and the first parameter as NSNumber
};
Settings settings;

// Passing -1 leaves the parameter count open, so methods with different numbers of parameters are
// all found by name. A selector without a route gives null, which the lookup turns into an
// exception.
VornMethod *routed_method(SEL selector)
{
    for (const Route &route : ROUTES) {
        if (strcmp(route.selector, sel_getName(selector)) == 0)
            return vorn_class_get_method_from_name(bridge_test::fixture_class("Fixture", "Invoked"), route.method, -1);
    }
    return nullptr;
}

void get_method_for_selector(Class, SEL selector, bool, void *description, GCHandle *exception)
{
    // Counted before the route is searched, so failed lookups count too. A count of zero then
    // proves that the trampoline did not ask at all.
    settings.lookups++;
    VornMethod *method = routed_method(selector);
    // Failure is reported through the exception handle alone, and this function leaves the
    // description unfilled.
    if (!method) {
        *exception = bridge_test::new_exception("no route");
        return;
    }
    // Raw managed object pointers are handled from here to the end of the function, so the region
    // spans all of it.
    QuorvexUnsafeRegion region;
    auto *desc = static_cast<MethodDescription *>(description);
    // The description gets a handle instead of the object pointer, because it is read after this
    // function has returned.
    desc->method = quorvex_gchandle_new(vorn_method_get_object(method, nullptr), false);
    desc->semantic = settings.semantic;
    if (settings.bind_as_number) {
        VornType *number = vorn_class_get_type(bridge_test::fixture_class("Foundation", "NSNumber"));
        // Slot 0 stands for the result and slot 1 for the first parameter. Each gets a handle of
        // its own.
        for (int slot : {0, 1})
            desc->bindas[slot] = quorvex_gchandle_new(vorn_type_get_object(number), false);
    }
}

// Instance methods: the receiver's peer is the managed method's first parameter.
void get_method_and_object_for_selector(Class klass, SEL selector, bool is_static, id, GCHandle *receiver,
                                        void *description, GCHandle *exception)
{
    // Reuses the plain lookup, so it counts once there. The semantic is overwritten afterwards,
    // which means settings.semantic has no effect on methods that come this way.
    get_method_for_selector(klass, selector, is_static, description, exception);
    static_cast<MethodDescription *>(description)->semantic = QUORVEX_SEMANTIC_RECEIVER_ARGUMENT;
    *receiver = 0;
}

bool has_nsobject(id, GCHandle *) { return settings.has_peer; }
bool is_parameter_out(GCHandle, int32_t, GCHandle *) { return settings.out_parameters; }
bool is_parameter_transient(GCHandle, int32_t, GCHandle *) { return settings.transient; }
void dispose(GCHandle, GCHandle *) { settings.disposed++; }

// Supplies the peer for a constructor sent to an object that has none yet. The count lets a test
// tell this path from the one where the superclass runs.
GCHandle create_nsobject(GCHandle, id, int32_t, GCHandle *)
{
    settings.peers_created++;
    return bridge_test::new_fixture_object("Fixture", "Invoked");
}

GCHandle get_nsobject_with_type(id object, GCHandle, int32_t *created, GCHandle *exception)
{
    // Fails before the object is recorded or a peer is made. The zero return goes with the
    // exception handle.
    if (settings.peer_lookup_raises) {
        *exception = bridge_test::new_exception("no peer");
        return 0;
    }
    // Recorded so that a test can compare the object the trampoline wrapped with the one that was
    // sent.
    settings.wrapped = object;
    GCHandle peer = bridge_test::new_fixture_object("Foundation", "NSObject");
    QuorvexUnsafeRegion region;
    id handle = settings.peer_handle ? settings.peer_handle : object;
    // Writes the native handle straight into the new peer's field at its known offset, without
    // running managed code. This is what lets fixture methods read back the object a peer stands
    // for.
    memcpy(reinterpret_cast<uint8_t *>(quorvex_gchandle_get_target(peer)) + QUORVEX_NSOBJECT_HANDLE_OFFSET, &handle,
           sizeof handle);
    *created = 1;
    return peer;
}

// Returns "Namespace.Name" in memory from strdup, so each call makes a new string for the caller
// to own. The text shows up in the conversion errors, for example as 'Foundation.NSObject'.
char *get_type_full_name(GCHandle type, GCHandle *)
{
    QuorvexUnsafeRegion region;
    auto *reflected = reinterpret_cast<VornReflectionType *>(quorvex_gchandle_get_target(type));
    VornClass *klass = vorn_class_from_vorn_type(reflected->type);
    return strdup((std::string(vorn_class_get_namespace(klass)) + "." + vorn_class_get_name(klass)).c_str());
}

// The writer's context belongs to the trampoline, so the wrapped writer has to be kept here. There
// is one slot, and it holds the writer of the latest invocation.
QuorvexWriterFunction real_writer;

void counting_writer(void *context, const char *type, size_t size, VornObject *value, VornType *return_type,
                     bool retain, VornMethod *method, MethodDescription *desc, GCHandle *exception_gchandle)
{
    // Counts and then forwards all arguments unchanged, so results are written exactly as without
    // the wrapper.
    settings.writer_calls++;
    real_writer(context, type, size, value, return_type, retain, method, desc, exception_gchandle);
}

void counted_invoke(uint32_t kind, id self, SEL selector, QuorvexIteratorFunction iterator, QuorvexWriterFunction writer,
                    void *context)
{
    // Must be set before the call below, since counting_writer may run during it.
    real_writer = writer;
    quorvex_invoke_trampoline(kind, self, selector, iterator, counting_writer, context);
}

struct Method {
    const char *selector;
    // An Objective-C type encoding, where the number after each type is an offset in the argument
    // frame. "v24@0:8q16" returns void and has 24 bytes of arguments: self at 0, the selector at 8
    // and a 64-bit integer at 16.
    const char *types;
    void (*stub)(void);
    bool class_method;
};

// A fresh class with the stubs as its methods.
Class fixture_class_with(std::initializer_list<Method> methods)
{
    // Class names are unique in the Objective-C runtime, and allocating a name already in use
    // gives Nil. The counter provides a new name for each call.
    static std::atomic<int> count;
    std::string name = "InvokeFixture" + std::to_string(count++);
    Class cls = objc_allocateClassPair(objc_getClass("NSObject"), name.c_str(), 0);
    for (const Method &m : methods) {
        // A class method is an instance method of the metaclass, which object_getClass returns for
        // a class.
        Class target = m.class_method ? object_getClass(reinterpret_cast<id>(cls)) : cls;
        class_addMethod(target, sel_registerName(m.selector), reinterpret_cast<IMP>(m.stub), m.types);
    }
    // The class cannot be used until it is registered, so it goes back to the caller ready to
    // receive messages.
    objc_registerClassPair(cls);
    return cls;
}

id as_id(Class cls) { return reinterpret_cast<id>(cls); }
// The object comes back retained from alloc and init. Tests pass its address around as a plain
// integer and need it to stay alive meanwhile.
id new_object() { return objc_send(objc_send(QUORVEX_CLASS("NSObject"), QUORVEX_SELECTOR("alloc")), QUORVEX_SELECTOR("init")); }

class BridgeInvoke : public ::testing::Test {
protected:
    void SetUp() override
    {
        bridge_test::start();
        // Clears counts and switches from the previous test, so tests may assert absolute numbers.
        settings = Settings();
        quorvex_delegates.get_method_for_selector = get_method_for_selector;
        quorvex_delegates.has_nsobject = has_nsobject;
        quorvex_delegates.get_method_and_object_for_selector = get_method_and_object_for_selector;
        quorvex_delegates.is_parameter_out = is_parameter_out;
        quorvex_delegates.is_parameter_transient = is_parameter_transient;
        quorvex_delegates.dispose = dispose;
        quorvex_delegates.create_nsobject = create_nsobject;
        quorvex_delegates.get_nsobject_with_type = get_nsobject_with_type;
        quorvex_delegates.get_type_full_name = get_type_full_name;
        // Saved before the replacement below, so that TearDown can put the original body back.
        saved = quorvex_trampoline_body;
        quorvex_trampoline_body = counted_invoke;
        // Most stubs are class methods, so tests can send to the class without an instance.
        // "handlePlus:", "init" and "initWithValue:" are instance methods because they are about a
        // receiver and its peer.
        cls = fixture_class_with({
            {"store:", "v24@0:8q16", quorvex_static_trampoline, true},
            {"stored", "q16@0:8", quorvex_static_trampoline, true},
            {"storeStructure:andInt:", "v36@0:8{Int3=iii}16i32", quorvex_static_trampoline, true},
            {"makeObject:error:", "v32@0:8q16^@24", quorvex_static_trampoline, true},
            {"keepObject:", "v24@0:8^@16", quorvex_static_trampoline, true},
            {"takeInteger:object:", "v32@0:8q16@24", quorvex_static_trampoline, true},
            {"storePair:pair:int:", "v28@0:8{CharPair=CC}16{CharPair=CC}20i24", quorvex_static_trampoline, true},
            {"objectFor:", "@24@0:8q16", quorvex_static_trampoline, true},
            {"name", "@16@0:8", quorvex_static_trampoline, true},
            {"unrouted", "v16@0:8", quorvex_static_trampoline, true},
            {"storeTwice:and:", "v32@0:8q16q24", quorvex_static_trampoline, true},
            {"storeThrough:", "v24@0:8^@16", quorvex_static_trampoline, true},
            {"raise", "v16@0:8", quorvex_static_trampoline, true},
            {"lengthOf:", "i24@0:8*16", quorvex_static_trampoline, true},
            {"rawPointer:", "v24@0:8^i16", quorvex_static_trampoline, true},
            {"shout:", "@24@0:8@16", quorvex_static_trampoline, true},
            {"exclaim:", "v24@0:8^@16", quorvex_static_trampoline, true},
            {"swap:", "@24@0:8@16", quorvex_static_trampoline, true},
            {"twice:", "@24@0:8@16", quorvex_static_trampoline, true},
            {"handlePlus:", "q24@0:8q16", quorvex_trampoline, false},
            {"init", "@16@0:8", quorvex_ctor_trampoline, false},
            {"initWithValue:", "@24@0:8q16", quorvex_ctor_trampoline, false},
        });
    }
    void TearDown() override
    {
        quorvex_trampoline_body = saved;
        // Undoes the assignment made by the NSNumber test; for the other tests it is already null.
        nsnumber_class = nullptr;
    }

    // This send goes through the trampoline as well, so it adds one lookup and one writer call.
    // Count assertions placed after it have to include them.
    int64_t stored() { return objc_send<int64_t>(as_id(cls), QUORVEX_SELECTOR("stored")); }

    QuorvexTrampolineBody saved = nullptr;
    Class cls = nullptr;
};

struct Int3 {
    int32_t a, b, c;
};

// The message of the managed exception an NSException raised by the trampoline carries.
std::string managed_message(id thrown)
{
    GCHandle handle = 0;
    // A nil exception and one without a managed handle both give "", so a comparison with an
    // expected message fails cleanly instead of crashing.
    if (!thrown || !quorvex_nsexception_managed_handle(thrown, &handle))
        return "";
    return bridge_test::message_of(handle);
}

TEST_F(BridgeInvoke, AnIntegerArrivesByItsCellAndAVoidMethodWritesNothing)
{
    // The value does not fit in 32 bits, so a truncated copy would be noticed when it is read
    // back.
    objc_send<void>(as_id(cls), QUORVEX_SELECTOR("store:"), int64_t{-123456789012});
    EXPECT_EQ(0, settings.writer_calls) << "no writer call for void";
    EXPECT_EQ(-123456789012, stored());
    EXPECT_EQ(1, settings.writer_calls) << "one for the long result";
    // One for "store:" and one for "stored".
    EXPECT_EQ(2, settings.lookups);
}

TEST_F(BridgeInvoke, AnIntAfterATwelveByteStructureTakesTheCellAfterBothOfItsCells)
{
    // The structure starts at 16 and its 12 bytes take two 8-byte cells, so the integer sits at
    // 32. The method's answer is (1 + 20 + 300) * 1000 + 7 = 321007, and an integer read from the
    // structure's second cell would change the last digits.
    objc_send<void>(as_id(cls), QUORVEX_SELECTOR("storeStructure:andInt:"), Int3{1, 20, 300}, int32_t{7});
    EXPECT_EQ(321 * 1000 + 7, stored());
}

TEST_F(BridgeInvoke, AnOutObjectIsNilBeforeTheCallAndTheAssignedObjectAfter)
{
    // A junk value, so that nil afterwards shows that the trampoline cleared the variable.
    id error = reinterpret_cast<id>(0x5151);
    objc_send<void>(as_id(cls), QUORVEX_SELECTOR("makeObject:error:"), int64_t{0}, &error);
    EXPECT_EQ(nil, error) << "nil before; nothing assigned";

    id assigned = new_object();
    // The address travels as an integer, and the method assigns an object standing for it. The
    // caller's variable must then hold that same address.
    objc_send<void>(as_id(cls), QUORVEX_SELECTOR("makeObject:error:"), reinterpret_cast<int64_t>(assigned), &error);
    EXPECT_EQ(assigned, error) << "the handle of the assigned object";

    // A caller may pass no variable at all, and the send must still return normally.
    objc_send<void>(as_id(cls), QUORVEX_SELECTOR("makeObject:error:"), int64_t{0}, static_cast<id *>(nullptr));
    // All three sends return void, and out values are stored without the result writer.
    EXPECT_EQ(0, settings.writer_calls);
}

TEST_F(BridgeInvoke, ARefObjectIsWrittenBackOnlyWhenTheMethodChangedIt)
{
    settings.out_parameters = false;
    // Without this, the peer's handle would equal the original object and an unconditional
    // write-back would go unnoticed. With it, such a write would replace the original.
    settings.peer_handle = new_object();  // the peer made for the caller's object stands for another object
    id original = new_object();
    id variable = original;
    objc_send<void>(as_id(cls), QUORVEX_SELECTOR("keepObject:"), &variable);
    EXPECT_EQ(original, variable) << "unchanged: not written back";

    id assigned = new_object();
    objc_send<void>(as_id(cls), QUORVEX_SELECTOR("makeObject:error:"), reinterpret_cast<int64_t>(assigned), &variable);
    EXPECT_EQ(assigned, variable) << "changed: written back";
}

// bridge_catch takes a plain function and one context pointer, so each send that is expected to
// raise gets a small function like this.
void send_take_two(void *receiver)
{
    objc_send<void>(static_cast<id>(receiver), QUORVEX_SELECTOR("takeInteger:object:"), int64_t{1},
                    new_object());
}

TEST_F(BridgeInvoke, AParameterThatFailsToConvertNamesItsNumberTypeSelectorAndMethod)
{
    // The integer needs no peer, so the first conversion to fail is the object's. It is reported
    // as #2, because numbering starts at 1 and leaves out the receiver and the selector.
    settings.peer_lookup_raises = true;
    id thrown = bridge_catch(send_take_two, as_id(cls));
    ASSERT_NE(nil, thrown);
    char *method = vorn_method_full_name(routed_method(QUORVEX_SELECTOR("takeInteger:object:")), true);
    std::string expected = std::string("code 8029: Unable to marshal the parameter #2 whose managed type is "
                                       "'Foundation.NSObject' to managed.\nAdditional information:\n\tSelector: "
                                       "takeInteger:object:\n\tMethod: ") +
                           method + "\n";
    // The name was allocated for the caller, and by now it has been copied into the expected text.
    vorneg_g_free(method);
    EXPECT_EQ(expected, managed_message(thrown));
}

void send_init_with_value(void *object) { objc_send(static_cast<id>(object), QUORVEX_SELECTOR("initWithValue:"), int64_t{3}); }

TEST_F(BridgeInvoke, AConstructorOnAnObjectWithAPeerRunsTheSuperclassOrRefusesArguments)
{
    // With a peer present, a constructor sent to the object must not build a second one, so the
    // trampoline passes "init" on to the superclass.
    settings.has_peer = true;
    id object = objc_send(as_id(cls), QUORVEX_SELECTOR("alloc"));
    EXPECT_EQ(object, objc_send(object, QUORVEX_SELECTOR("init"))) << "NSObject's init answers the receiver";
    EXPECT_EQ(0, settings.lookups) << "the managed constructor did not run";
    // The superclass's answer still goes back through the writer.
    EXPECT_EQ(1, settings.writer_calls);

    // A constructor with arguments is refused instead of being passed on. The selector has no
    // route, yet the message is not a lookup error, because the refusal comes before any lookup.
    id thrown = bridge_catch(send_init_with_value, object);
    ASSERT_NE(nil, thrown);
    EXPECT_EQ(std::string("code 8058: The dynamic registrar does not support calling base Objective-C constructors "
                          "with arguments (type: ") +
                  class_getName(cls) + ", selector: initWithValue:). Please use any of the static registrars.",
              managed_message(thrown));
    EXPECT_EQ(0, settings.lookups);
}

struct CharPair {
    uint8_t a, b;
};

TEST_F(BridgeInvoke, StorageIsSizedFromTheCellsTheParametersFill)
{
    // Each {CharPair=CC} measures 16 bytes and fills two cells, though the frame holds 2 bytes.
    objc_send<void>(as_id(cls), QUORVEX_SELECTOR("storePair:pair:int:"), CharPair{1, 2}, CharPair{3, 4}, int32_t{5});
    // Each argument has its own decimal digit in the result, so a lost, repeated or swapped byte
    // would show in the number.
    EXPECT_EQ(12345, stored());
}

TEST_F(BridgeInvoke, AnObjectResultIsTheNativeObjectItsPeerStandsFor)
{
    id object = new_object();
    // The address goes in as an integer and comes out as an object result, after the managed side
    // has returned a peer standing for it.
    EXPECT_EQ(object, objc_send(as_id(cls), QUORVEX_SELECTOR("objectFor:"), reinterpret_cast<int64_t>(object)));
    EXPECT_EQ(1, settings.writer_calls);
}

TEST_F(BridgeInvoke, AConstructorWithoutAPeerCreatesItAndRunsTheManagedConstructor)
{
    // has_peer is false by default, so "init" takes the path that makes a peer and looks up the
    // managed constructor.
    id object = objc_send(as_id(cls), QUORVEX_SELECTOR("alloc"));
    EXPECT_EQ(object, objc_send(object, QUORVEX_SELECTOR("init"))) << "an init method answers the receiver";
    EXPECT_EQ(1, settings.peers_created);
    EXPECT_EQ(1, settings.lookups);
    EXPECT_EQ(1, settings.writer_calls);
}

TEST_F(BridgeInvoke, AnInstanceMethodCanTakeTheReceiversPeerFirst)
{
    id object = objc_send(as_id(cls), QUORVEX_SELECTOR("alloc"));
    int64_t got = objc_send<int64_t>(object, QUORVEX_SELECTOR("handlePlus:"), int64_t{3});
    // The method answers with its peer's handle plus the integer, so the sum is right only if both
    // parameters arrive in that order.
    EXPECT_EQ(reinterpret_cast<int64_t>(object) + 3, got) << "the peer, then the Objective-C parameter";
}

void send_raise(void *receiver) { objc_send<void>(static_cast<id>(receiver), QUORVEX_SELECTOR("raise")); }

// The NSException must carry the managed exception itself, so its message is read back through the
// handle and not from the NSException's own text.
TEST_F(BridgeInvoke, AManagedExceptionCrossesAsAnNSExceptionCarryingIt)
{
    id thrown = bridge_catch(send_raise, as_id(cls));
    ASSERT_NE(nil, thrown);
    EXPECT_EQ("thrown by managed code", managed_message(thrown));
}

TEST_F(BridgeInvoke, ACStringBecomesAManagedString)
{
    // The accented letter takes the two bytes C3 A9, so a length counted in bytes would give 6.
    const char *text = "h\xc3\xa9llo";
    EXPECT_EQ(5, objc_send<int32_t>(as_id(cls), QUORVEX_SELECTOR("lengthOf:"), text)) << "six UTF-8 bytes, five characters";
    // A null pointer must arrive as a null string, which the method answers with -1, and not as an
    // empty one.
    EXPECT_EQ(-1, objc_send<int32_t>(as_id(cls), QUORVEX_SELECTOR("lengthOf:"), static_cast<const char *>(nullptr)));
}

TEST_F(BridgeInvoke, PeersOfTransientParametersAreDisposedAfterTheCall)
{
    for (bool transient : {false, true}) {
        settings.transient = transient;
        settings.disposed = 0;
        objc_send<void>(as_id(cls), QUORVEX_SELECTOR("takeInteger:object:"), int64_t{1}, new_object());
        // There are two parameters but one disposal at most, because the integer has no peer to
        // dispose.
        EXPECT_EQ(transient ? 1 : 0, settings.disposed) << transient;
    }
}

TEST_F(BridgeInvoke, TheCopySemanticWrapsACopyOfTheObject)
{
    // The string has to be mutable. Copying an immutable NSString may return the same object, and
    // then comparing addresses would prove nothing.
    id original = objc_send(QUORVEX_CLASS("NSMutableString"), QUORVEX_SELECTOR("stringWithUTF8String:"), "text");
    for (uint32_t semantic : {0u, uint32_t{QUORVEX_SEMANTIC_ARGUMENT_COPY}}) {
        settings.semantic = semantic;
        objc_send<void>(as_id(cls), QUORVEX_SELECTOR("takeInteger:object:"), int64_t{1}, original);
        ASSERT_NE(nil, settings.wrapped);
        if (semantic)
            EXPECT_NE(original, settings.wrapped) << "a copy";
        else
            EXPECT_EQ(original, settings.wrapped) << "the object itself";
        // Checked in both passes, so the copy is known to hold the same text.
        EXPECT_STREQ("text", quorvex_utf8(settings.wrapped));
    }
}

struct FailureCase {
    const char *selector;
    // Compared over its own length only, so a row may leave out the variable rest of a message.
    std::string expected;  // the start of the managed exception's message
};

// Sends the case's selector with arguments of its own types.
void send_case(void *context)
{
    // The receiver and the selector's name share one pair because bridge_catch passes a single
    // pointer.
    auto *pair = static_cast<std::pair<id, const char *> *>(context);
    id variable = nil;
    // The arguments must match the selector's type encoding, since the stub reads them by it. Both
    // of these selectors take a pointer, so they get the variable's address.
    if (strcmp(pair->second, "storeThrough:") == 0 || strcmp(pair->second, "rawPointer:") == 0)
        objc_send<void>(pair->first, sel_registerName(pair->second), &variable);
    else if (strcmp(pair->second, "storeTwice:and:") == 0)
        objc_send<void>(pair->first, sel_registerName(pair->second), int64_t{1}, int64_t{2});
    else
        objc_send(pair->first, sel_registerName(pair->second));
}

// The first two rows share code 8034 but fail differently: "unrouted" finds no method, while
// "storeTwice:and:" finds one with fewer parameters than the selector has.
TEST_F(BridgeInvoke, FailuresBecomeTheirProductExceptions)
{
    const FailureCase cases[] = {
        {"unrouted", std::string("code 8034: Failed to lookup the required marshalling information.\nAdditional "
                                 "information:\n\tSelector: unrouted\n\tType: ") +
                         class_getName(cls) + "\n"},
        {"storeTwice:and:", "code 8034: Failed to lookup the required marshalling information."},
        {"storeThrough:", "code 8040: Invalid type encoding for parameter"},
        // A native address is never handed to managed code as an object reference.
        {"rawPointer:", "code 8029: Unable to marshal the parameter #1 whose managed type is 'System.Object' to managed."},
    };
    for (const FailureCase &c : cases) {
        // Lives on the stack, which is enough because bridge_catch has finished with it before the
        // next row.
        std::pair<id, const char *> context{as_id(cls), c.selector};
        id thrown = bridge_catch(send_case, &context);
        ASSERT_NE(nil, thrown) << c.selector;
        EXPECT_EQ(c.expected, managed_message(thrown).substr(0, c.expected.size())) << c.selector;
    }
}

id nsstring(const char *text)
{
    return objc_send(QUORVEX_CLASS("NSString"), QUORVEX_SELECTOR("stringWithUTF8String:"), text);
}

struct StringCase {
    const char *argument;  // null: nil
    const char *expected;
};

TEST_F(BridgeInvoke, AStringArgumentAndResultTravelAsNSString)
{
    // Nil and the empty string both give "!", so a nil argument has to reach the method as
    // something it can append to. The first row takes a two-byte character through both
    // conversions.
    const StringCase cases[] = {{"h\xc3\xa9", "h\xc3\xa9!"}, {"", "!"}, {nullptr, "!"}};
    for (const StringCase &c : cases) {
        // Nil is sent directly, because stringWithUTF8String: raises an exception when given a
        // null pointer.
        id result = objc_send(as_id(cls), QUORVEX_SELECTOR("shout:"), c.argument ? nsstring(c.argument) : nil);
        ASSERT_NE(nil, result) << c.expected;
        EXPECT_STREQ(c.expected, quorvex_utf8(result));
    }
    EXPECT_STREQ("name", quorvex_utf8(objc_send(as_id(cls), QUORVEX_SELECTOR("name"))));
}

TEST_F(BridgeInvoke, AStringArrayArgumentAndResultTravelAsNSArray)
{
    id elements[] = {nsstring("first"), nsstring("second")};
    // The count is passed as unsigned long, the width of the NSUInteger parameter that the message
    // expects.
    id pair = objc_send(QUORVEX_CLASS("NSArray"), QUORVEX_SELECTOR("arrayWithObjects:count:"), elements, 2ul);
    id swapped = objc_send(as_id(cls), QUORVEX_SELECTOR("swap:"), pair);
    ASSERT_NE(nil, swapped);
    ASSERT_EQ(2ul, objc_send<unsigned long>(swapped, QUORVEX_SELECTOR("count")));
    // The reversed order shows that the elements went through managed code; handing back the
    // incoming array would fail here.
    EXPECT_STREQ("second", quorvex_utf8(objc_send(swapped, QUORVEX_SELECTOR("objectAtIndex:"), 0ul)));
    EXPECT_STREQ("first", quorvex_utf8(objc_send(swapped, QUORVEX_SELECTOR("objectAtIndex:"), 1ul)));
}

TEST_F(BridgeInvoke, ABindAsNumberArgumentAndResultTravelAsNSNumber)
{
    settings.bind_as_number = true;
    // Tells the bridge which managed class is NSNumber, so that it can recognize the type the
    // lookup binds. TearDown clears it.
    nsnumber_class = bridge_test::fixture_class("Foundation", "NSNumber");
    // A positive, a negative and a zero value: 21 gives 42, -7 gives -14, and 0 must come back as
    // a number object and not as nil.
    for (int32_t value : {21, -7, 0}) {
        id number = objc_send(QUORVEX_CLASS("NSNumber"), QUORVEX_SELECTOR("numberWithInt:"), value);
        id result = objc_send(as_id(cls), QUORVEX_SELECTOR("twice:"), number);
        ASSERT_NE(nil, result) << value;
        EXPECT_EQ(value * 2, objc_send<int32_t>(result, QUORVEX_SELECTOR("intValue"))) << value;
    }
}

TEST_F(BridgeInvoke, ARefStringChangedByTheMethodIsWrittenBackAsNSString)
{
    // The parameter has to be a ref for this test. As an out parameter it would start as null, and
    // "ref" would be lost before the method could append to it.
    settings.out_parameters = false;
    id variable = nsstring("ref");
    objc_send<void>(as_id(cls), QUORVEX_SELECTOR("exclaim:"), &variable);
    ASSERT_NE(nil, variable);
    EXPECT_STREQ("ref!", quorvex_utf8(variable));
}

}  // namespace

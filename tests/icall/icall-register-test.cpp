// Run-time registrations and what the lookup answers around them: the host and raw flags, a
// name with signature before one without, a second registration replacing the first, a class
// nested two deep, string constructors, the missing-call warning and its advice, names too long
// for the buffer, and a static table out of order.
#include <gtest/gtest.h>

#include <string>

#include "eglib/glib.h"
#include "icall-test-support.h"
#include "icall/core/icall-table.h"
#include "icall/registry/icall.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/image/image.h"

using namespace icall_test;

namespace {

// These bodies serve as distinct addresses to compare; no test here calls them.
void body_a() {}
void body_b() {}
void body_c() {}

void *addr(void (*f)()) { return reinterpret_cast<void *>(f); }

// Output of g_print and of the log while a test runs.
struct CapturedOutput {
    // The print handler receives no user data, so the texts are static and shared by all
    // instances. Two captures alive at once would write into the same strings.
    static std::string &printed()
    {
        static std::string text;
        return text;
    }
    static std::string &logged()
    {
        static std::string text;
        return text;
    }
    static void on_print(const char *text) { printed() += text; }
    static void on_log(const char *, uint32_t level, const char *message, void *)
    {
        // The level is put before the message and a newline after it, so an expected log text has
        // to be written in that form.
        logged() += std::to_string(level) + ":" + message + "\n";
    }
    GPrintFunc old_print;
    GLogFunc old_log;
    CapturedOutput()
    {
        // Emptied before the handlers go in, so a test does not see what an earlier capture
        // collected.
        printed().clear();
        logged().clear();
        old_print = vorneg_set_print_handler(on_print);
        old_log = vorneg_log_set_default_handler(on_log, nullptr);
    }
    // Restoring in the destructor also covers a test that an ASSERT leaves early.
    ~CapturedOutput()
    {
        vorneg_set_print_handler(old_print);
        vorneg_log_set_default_handler(old_log, nullptr);
    }
};

class IcallRegister : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        start_icall();
        load_fixture();
    }
    VornMethod *fixture_method(const char *ns, const char *klass, const char *method, const char *desc = nullptr)
    {
        return find_method(find_class(load_fixture(), ns, klass), method, desc);
    }
    // Clears the flag word first, because a lookup may leave it untouched, and passes false so
    // that a miss stays silent.
    static void *lookup(VornMethod *method, uint32_t *flags)
    {
        *flags = 0;
        return vorn_lookup_internal_call_full_with_flags(method, false, flags);
    }
};

TEST_F(IcallRegister, HostAndRawRegistrationsCarryTheirFlags)
{
    VornMethod *shallow = fixture_method("Tests", "Outer/Mid", "Shallow");
    VornMethod *call = fixture_method("", "NoNamespace", "Call");
    // One registration is bare and the other has its signature; the lookup has to find both forms
    // from the same kind of full name.
    vorn_add_internal_call("Tests.Outer/Mid::Shallow", addr(body_a));
    vorn_dangerous_add_raw_internal_call("NoNamespace::Call(string,object)", addr(body_b));
    uint32_t flags;
    EXPECT_EQ(lookup(shallow, &flags), addr(body_a));
    EXPECT_EQ(flags, VORN_ICALL_HOST_ADDED);
    EXPECT_EQ(lookup(call, &flags), addr(body_b));
    EXPECT_EQ(flags, VORN_ICALL_HOST_RAW);

    // Both start at the opposite of what the first call must store, so an output left unwritten
    // fails the test. The raw call after it has to turn foreign back to false.
    bool handles = true, foreign = false;
    EXPECT_EQ(vorn_lookup_internal_call_full(shallow, false, &handles, &foreign), addr(body_a));
    EXPECT_FALSE(handles);
    EXPECT_TRUE(foreign);
    EXPECT_EQ(vorn_lookup_internal_call_full(call, false, &handles, &foreign), addr(body_b));
    EXPECT_FALSE(foreign);
    // A caller that does not want the two answers may pass null for them.
    EXPECT_EQ(vorn_lookup_internal_call_full(call, false, nullptr, nullptr), addr(body_b));
    EXPECT_EQ(vorn_lookup_internal_call(call), addr(body_b));
}

TEST_F(IcallRegister, ANameWithSignatureBeatsOneWithout)
{
    VornMethod *one = fixture_method("Tests", "Plain", "Twice", "int");
    VornMethod *two = fixture_method("Tests", "Plain", "Twice", "int&,int");
    // The bare name goes in first, yet two gets body_b: the signature decides, not the order of
    // registration. Twice(int) has no entry of its own and falls back to the bare one.
    vorn_add_internal_call("Tests.Plain::Twice", addr(body_a));
    vorn_add_internal_call("Tests.Plain::Twice(int&,int)", addr(body_b));
    uint32_t flags;
    EXPECT_EQ(lookup(two, &flags), addr(body_b));
    EXPECT_EQ(lookup(one, &flags), addr(body_a));
}

TEST_F(IcallRegister, ASecondRegistrationReplacesTheFirst)
{
    VornMethod *take = fixture_method("Tests", "Plain", "Take");
    vorn_add_internal_call("Tests.Plain::Take", addr(body_a));
    // The flag is replaced along with the function, so nothing of the host-added entry stays.
    vorn_dangerous_add_raw_internal_call("Tests.Plain::Take", addr(body_c));
    uint32_t flags;
    EXPECT_EQ(lookup(take, &flags), addr(body_c));
    EXPECT_EQ(flags, VORN_ICALL_HOST_RAW);
    add_internal_call_with_flags(nullptr, addr(body_a), 0); // registers nothing
}

TEST_F(IcallRegister, AClassNestedTwoDeepIsNamedByItsParent)
{
    VornMethod *deep = fixture_method("Tests", "Outer/Mid/Inner", "Deep");
    // This name is accepted but can't match, since the lookup builds Mid/Inner::Deep(int) and then
    // tries it without the signature.
    vorn_add_internal_call("Tests.Outer/Mid/Inner::Deep", addr(body_b));
    uint32_t flags;
    EXPECT_NE(lookup(deep, &flags), addr(body_b)) << "the outermost class is not part of the name";
    vorn_add_internal_call("Mid/Inner::Deep", addr(body_a));
    EXPECT_EQ(lookup(deep, &flags), addr(body_a));
}

TEST_F(IcallRegister, AGenericClassIsNamedByItsDefinition)
{
    VornMethod *put = fixture_method("Tests", "Box`1", "Put");
    // The class name keeps its backtick and parameter count, as metadata spells it.
    vorn_add_internal_call("Tests.Box`1::Put", addr(body_c));
    uint32_t flags;
    EXPECT_EQ(lookup(put, &flags), addr(body_c));
}

TEST_F(IcallRegister, EveryStringConstructorIsRedirected)
{
    VornClass *string_class = vorn_defaults.string_class;
    ASSERT_NE(string_class, nullptr);
    // A registration for a constructor changes nothing: the redirect comes first.
    vorn_add_internal_call("System.String::.ctor(char*)", addr(body_a));
    int ctors = 0;
    void *iter = nullptr;
    while (VornMethod *method = vorn_class_get_methods(string_class, &iter)) {
        if (strcmp(method->name, ".ctor") != 0)
            continue;
        ctors++;
        // A value that neither registration kind is expected to leave here, so any write by the
        // redirect would show. Callers must set the word themselves before a lookup.
        uint32_t flags = 0x40;
        void *func = vorn_lookup_internal_call_full_with_flags(method, true, &flags);
        EXPECT_EQ(func, addr(ves_icall_System_String_ctor_RedirectToCreateString));
        EXPECT_EQ(flags, 0x40u) << "the flag word stays as it was";
        // The redirect stands for a constructor call that exists, so it must not be taken for the
        // missing-call address.
        EXPECT_FALSE(vorn_is_missing_icall_addr(func));
    }
    // At least as many as the nine string constructors the static list leaves without a function;
    // more are allowed.
    EXPECT_GE(ctors, 9);
}

TEST_F(IcallRegister, AMissingCallWarnsOnlyWhenAsked)
{
    // The same miss is asked for twice: the lookup given false answers null in silence, while
    // vorn_lookup_internal_call answers null and also warns. The inner block ends the first
    // capture before the second begins with empty texts.
    VornMethod *missing = fixture_method("Tests", "Plain", "Missing");
    {
        CapturedOutput out;
        uint32_t flags = 0;
        EXPECT_EQ(vorn_lookup_internal_call_full_with_flags(missing, false, &flags), nullptr);
        EXPECT_EQ(CapturedOutput::printed(), "");
        EXPECT_EQ(CapturedOutput::logged(), "");
    }
    CapturedOutput out;
    EXPECT_EQ(vorn_lookup_internal_call(missing), nullptr);
    EXPECT_TRUE(vorn_is_missing_icall_addr(nullptr));
    // The number in front is added by on_log; the message itself starts at "cant" and gives the
    // name with its signature, although the bare name was tried too.
    EXPECT_EQ(CapturedOutput::logged(), std::to_string(G_LOG_LEVEL_WARNING) +
                                            ":cant resolve internal call to \"Tests.Plain::Missing()\" (tested "
                                            "without signature also)\n");
    // The advice names the image that declares the method, here the fixture and not the core
    // library.
    const std::string image_name = m_class_get_image(missing->klass)->name;
    EXPECT_EQ(CapturedOutput::printed(),
              "\nYour vorn runtime and class libraries are out of sync.\n"
              "The out of sync library is: " +
                  image_name +
                  "\n"
                  "\nWhen you update one from git you need to update, compile and install\nthe other too.\n"
                  "Do not report this as a bug unless you're sure you have updated correctly:\nyou probably have a "
                  "broken vorn install.\n"
                  "If you see other errors or faults after this message they are probably related\n"
                  "and you need to fix your vorn install first.\n");
}

TEST_F(IcallRegister, NamesTooLongForTheBufferAreMissesWithoutMessage)
{
    CapturedOutput out;
    for (const char *name : {"LongClass", "LongMember"}) {
        VornClass *holder = find_class(load_fixture(), "Tests", name);
        ASSERT_NE(holder, nullptr);
        void *iter = nullptr;
        // The overlong names are reached as the holder's first nested class and that class's first
        // method, so the test need not spell them.
        VornClass *long_class = vorn_class_get_nested_types(holder, &iter);
        ASSERT_NE(long_class, nullptr);
        // The iterator still holds a position among nested classes and must be null again to start
        // on the methods.
        iter = nullptr;
        VornMethod *method = vorn_class_get_methods(long_class, &iter);
        ASSERT_NE(method, nullptr);
        char buf[VORN_ICALL_NAME_BUFFER];
        int class_len, sig_pos;
        EXPECT_FALSE(vorn_icall_build_name(method, buf, &class_len, &sig_pos)) << name;
        // This entry point warns about an ordinary miss, so the empty texts below show that a name
        // that can't be built ends before the warning.
        EXPECT_EQ(vorn_lookup_internal_call(method), nullptr) << name;
    }
    EXPECT_EQ(CapturedOutput::printed(), "");
    EXPECT_EQ(CapturedOutput::logged(), "");
}

// A table of two classes out of order, the second with two methods out of order.
const char kBadClassNames[] = "Zeta\0Alpha\0";
// Offsets count the terminating zeros: Zeta takes five bytes, so Alpha starts at 5.
const uint16_t kBadClassIdx[] = {0, 5};
// Zeta owns method 0, Run; Alpha owns methods 1 and 2, Walk and Fly.
const uint16_t kBadDescs[] = {0, 1, 3};
const char kBadNames[] = "Run\0Walk\0Fly\0";
const uint16_t kBadNamesIdx[] = {0, 4, 9};
const uint8_t kBadFlags[] = {0, VORN_ICALL_TAKES_HANDLES, 0};
const VornIcallFunc kBadFunctions[] = {body_a, body_b, body_c};
const VornIcallStaticTable kBadTable = {kBadClassNames, kBadClassIdx, kBadDescs, 2,
                                        kBadNames,      kBadNamesIdx, kBadFlags, kBadFunctions};

TEST_F(IcallRegister, AnOutOfOrderTableIsReportedAndInstalled)
{
    CapturedOutput out;
    vorn_icall_table_init_with(&kBadTable);
    // Zeta before Alpha and Walk before Fly are reported separately. Run before Walk is not
    // compared, as they belong to different classes.
    EXPECT_EQ(CapturedOutput::printed(), "class Alpha should come before class Zeta\n"
                                         "method Fly should come before method Walk\n");
    // Installed all the same: an entry the binary search reaches answers.
    uint32_t flags = 5;
    char classname[] = "Alpha";
    // The zero at index 3 ends the bare name, and the pointer passed as method + 3 marks where the
    // signature begins. Fly is entry 2, hence body_c, and its flag 0 must overwrite the 5.
    char method[] = "Fly\0(int)";
    EXPECT_EQ(icall_table_lookup(nullptr, classname, method, method + 3, &flags), addr(body_c));
    EXPECT_EQ(flags, 0u);
    // Puts the class library's table back, or later tests would search these two classes.
    vorn_icall_table_init();
}

TEST_F(IcallRegister, TheStaticTableAnswersWithItsFunctionsAndFlags)
{
    // Function found by the bare name, then by the name with signature; flags follow.
    const char names[] = "Only\0Pair(int)\0Pair(long)\0";
    // Only and its zero take 5 bytes, Pair(int) and its zero take 10, so the third name starts at
    // 15.
    const uint16_t names_idx[] = {0, 5, 15};
    const char class_names[] = "K\0";
    const uint16_t class_idx[] = {0};
    const uint16_t descs[] = {0, 3};
    const uint8_t flags_of[] = {VORN_ICALL_NEVER_RAISES, VORN_ICALL_TAKES_HANDLES, 0};
    const VornIcallFunc functions[] = {body_a, body_b, nullptr};
    const VornIcallStaticTable table = {class_names, class_idx, descs, 1, names, names_idx, flags_of, functions};
    vorn_icall_table_init_with(&table);
    // The cases cover a bare entry, a signed one, an entry whose function is null and a name not
    // listed. The last two answer alike, with null and flag 0, so a caller can't tell them apart.
    struct Case {
        const char *method;
        size_t cut;
        void (*expected)();
        uint32_t flags;
    } cases[] = {
        {"Only(int)", 4, body_a, VORN_ICALL_NEVER_RAISES},
        {"Pair(int)", 4, body_b, VORN_ICALL_TAKES_HANDLES},
        {"Pair(long)", 4, nullptr, 0},
        {"Pair(char)", 4, nullptr, 0},
    };
    for (const Case &c : cases) {
        std::string text = c.method;
        // Overwrites the parenthesis, so the lookup receives "Pair", a zero and "int)". Matching
        // the entry Pair(int) takes the parenthesis back, which is why the text is passed in a
        // writable buffer.
        text[c.cut] = '\0';
        char klass[] = "K";
        // A value no entry has, which proves that the word is written on a miss as well as on a
        // hit.
        uint32_t flags = 77;
        void *func = icall_table_lookup(nullptr, klass, text.data(), text.data() + c.cut, &flags);
        EXPECT_EQ(func, c.expected ? addr(c.expected) : nullptr) << c.method;
        EXPECT_EQ(flags, c.flags) << c.method;
    }
    // The table and its arrays are locals, so the real table must be back before the test returns.
    // The checks above are EXPECTs, which do not leave early.
    vorn_icall_table_init();
}

TEST(IcallTableDeathTest, ABadCallbacksRecordIsFatal)
{
    // Each record is wrong in one respect: the first has a lookup but another version, the second
    // the right version but no lookup, so each death can come from one check alone.
    static const VornIcallTableCallbacks wrong_version = {2, icall_table_lookup, nullptr};
    static const VornIcallTableCallbacks no_lookup = {VORN_ICALL_TABLE_CALLBACKS_VERSION, nullptr, nullptr};
    // The statement runs in a child process, so the table callbacks of this process stay as they
    // are; the text is matched against what the child writes to stderr.
    EXPECT_DEATH(vorn_install_icall_table_callbacks(&wrong_version), "cb->version == VORN_ICALL_TABLE_CALLBACKS_VERSION");
    EXPECT_DEATH(vorn_install_icall_table_callbacks(&no_lookup), "icall_table->lookup");
    // A null method is a fatal error of the caller, not a miss answered with null.
    EXPECT_DEATH(vorn_lookup_internal_call(nullptr), "method != NULL");
    EXPECT_DEATH(vorn_lookup_icall_symbol_internal(nullptr), "icall symbol maps not enabled");
}

} // namespace

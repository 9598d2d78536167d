// The component registry over the engine's stubs: rows filled in order and version-checked
// (a wrong version ends start-up naming the component), each stub's answers, the fatal
// operations, the debugger's break trap, the event-pipe ticks, and the math internal calls with
// Round's halfway and out-of-range cases.
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstring>
#include <limits>

#include "engine/runtime/component-stubs.h"
#include "engine/runtime/debug-options.h"
#include "utils/os/vorn-time.h"
#include "vm/domain/components.h"
#include "vm/icalls/math-icalls.h"

namespace {

// Answers true where the four stub components answer false, so a row holding this double can be
// told from a row holding a stub.
bool marshal_ilgen_available(void) { return true; }
// The last three members are null, so a test may use the version and the availability answer of
// this table but must not call through the rest.
VornComponentMarshalIlgen marshal_ilgen_double = {{VORN_COMPONENT_ITF_VERSION, marshal_ilgen_available},
                                                  nullptr, nullptr, nullptr};
VornComponent *marshal_ilgen_double_init(void) { return &marshal_ilgen_double.component; }

// Kept at namespace scope because the init function below returns a pointer into it, which has to
// stay valid after that function returns.
VornComponentHotReload hot_reload_version_2;
VornComponent *hot_reload_version_2_init(void)
{
    // Starts from a full copy of the stub's table, so the version is the one thing that differs.
    // The cast from the component pointer to the larger table relies on component being its first
    // member.
    hot_reload_version_2 = *reinterpret_cast<VornComponentHotReload *>(vorn_component_hot_reload_init());
    hot_reload_version_2.component.itf_version = 2;
    return &hot_reload_version_2.component;
}

// The initialisers are positional: debugger, hot reload, event pipe, diagnostics server,
// marshal-ilgen. The first four are the engine's own stubs; the last is the double above.
VornComponentInits stub_inits()
{
    return {vorn_component_debugger_init, vorn_component_hot_reload_init, vorn_component_event_pipe_init,
            vorn_component_diagnostics_server_init, marshal_ilgen_double_init};
}

void init_components(const VornComponentInits &inits)
{
    // Installing has to come first, because vorn_components_init takes no argument and works from
    // what was installed. The caller's inits stays alive across both calls.
    vorn_components_install_inits(&inits);
    vorn_components_init();
}

// A death-test pattern matching text anywhere.
std::string containing(const std::string &text)
{
    std::string pattern;
    for (char c : text) {
        // Escapes each regular-expression operator, so "(expected 1 got 2)" becomes "\(expected 1
        // got 2\)" and its parentheses are matched as text rather than read as a group.
        if (strchr(".[]()*+?{}|^$\\", c))
            pattern += '\\';
        pattern += c;
    }
    return pattern;
}

TEST(Components, RowsInOrderWithTheirTables)
{
    // The three arrays below are indexed by row number, so their order is the order the registry
    // must keep. A new registry row needs an entry in each of them, or the loop reads past their
    // end.
    VornComponentInits inits = stub_inits();
    init_components(inits);
    const char *names[] = {"debugger", "hot_reload", "event_pipe", "diagnostics_server", "marshal_ilgen"};
    // Two rows share one library name: event_pipe and diagnostics_server both name
    // diagnostics_tracing.
    const char *libs[] = {"debugger", "hot_reload", "diagnostics_tracing", "diagnostics_tracing", "marshal-ilgen"};
    VornComponentInitFunc init_of[] = {inits.debugger, inits.hot_reload, inits.event_pipe, inits.diagnostics_server,
                                       inits.marshal_ilgen};
    const VornComponentEntry *entries = vorn_components_entries();
    for (int row = 0; row < VORN_COMPONENT_ROWS; row++) {
        SCOPED_TRACE(names[row]);
        EXPECT_STREQ(entries[row].name, names[row]);
        EXPECT_STREQ(entries[row].lib_name, libs[row]);
        // A row's component member points at a slot, and one dereference gives the table. The init
        // function is called a second time here, so the check also needs it to return the same
        // address on each call.
        EXPECT_EQ(*entries[row].component, init_of[row]());
        EXPECT_EQ(entries[row].lib, nullptr);
    }
    EXPECT_EQ(&vorn_component_debugger()->component, vorn_component_debugger_init());
    EXPECT_EQ(&vorn_component_marshal_ilgen()->component, &marshal_ilgen_double.component);
    // The bound is 4, not VORN_COMPONENT_ROWS, because the fifth row holds the double, which
    // reports itself available and is checked separately.
    for (int row = 0; row < 4; row++)
        EXPECT_FALSE((*entries[row].component)->available()) << names[row];
    EXPECT_TRUE(vorn_component_marshal_ilgen()->component.available());
}

TEST(Components, WrongVersionEndsStartUp)
{
    // The threadsafe style runs the test again in a fresh process for the death statement, so the
    // failed start-up happens there and the parent's registry is untouched.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    VornComponentInits inits = stub_inits();
    inits.hot_reload = hot_reload_version_2_init;
    // The pattern wants the failed condition first and the message after it, with anything
    // between. "got 2" comes from the version written by hot_reload_version_2_init.
    EXPECT_DEATH(init_components(inits),
                 containing("version == VORN_COMPONENT_ITF_VERSION") + ".*" +
                     containing("hot_reload component returned unexpected interface version (expected 1 got 2)"));
}

TEST(Components, DebuggerStub)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    VornComponentDebugger *debugger = reinterpret_cast<VornComponentDebugger *>(vorn_component_debugger_init());
    EXPECT_EQ(debugger->component.itf_version, VORN_COMPONENT_ITF_VERSION);
    EXPECT_FALSE(debugger->component.available());
    EXPECT_FALSE(debugger->debug_log_is_enabled());
    EXPECT_FALSE(debugger->debugger_enabled());
    EXPECT_EQ(vorn_debugger_agent_get_sdb_options(), nullptr);
    // Null options must simply return; the same call with a real option text ends the process, as
    // the first death check below shows.
    debugger->parse_options(nullptr);
    // With the word at zero user_break returns, so this call can run in the test process itself.
    // With the word at one it raises SIGTRAP, which is why that case runs in a child.
    mini_debug_options.native_debugger_break = 0;
    debugger->user_break();
    EXPECT_DEATH(debugger->parse_options(const_cast<char *>("transport=dt_socket")),
                 containing("This runtime is configured with the debugger agent disabled."));
    EXPECT_DEATH(debugger->transport_handshake(), "");
    EXPECT_DEATH(debugger->unhandled_exception(nullptr), "");
    // The flag is set inside the child, so the parent's record keeps its zero. Reaching exit(0)
    // would mean user_break returned, and a normal exit does not satisfy KilledBySignal.
    EXPECT_EXIT(
        {
            mini_debug_options.native_debugger_break = 1;
            debugger->user_break();
            exit(0);
        },
        ::testing::KilledBySignal(SIGTRAP), "");
}

TEST(Components, HotReloadStub)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto *reload = reinterpret_cast<VornComponentHotReload *>(vorn_component_hot_reload_init());
    // Starts at a non-zero value so that the zero found afterwards proves the stub wrote through
    // the pointer. The null call below shows that the out parameter may be left out.
    int modifiable = 7;
    EXPECT_FALSE(reload->update_enabled(&modifiable));
    EXPECT_EQ(modifiable, 0);
    EXPECT_FALSE(reload->update_enabled(nullptr));
    EXPECT_STREQ(reload->get_capabilities(), "");
    EXPECT_EQ(reload->get_thread_generation(), 0u);
    VornError error;
    error_init(&error);
    uint8_t delta[4] = {};
    reload->apply_changes(nullptr, delta, 4, delta, 4, nullptr, 0, &error);
    // Views the public error through its internal layout to read the code and the strings. These
    // reads come before the cleanup because details points into the same error object.
    auto *details = reinterpret_cast<VornErrorInternal *>(&error);
    EXPECT_EQ(details->error_code, VORN_ERROR_GENERIC);
    EXPECT_STREQ(details->exception_name_space, "System");
    EXPECT_STREQ(details->exception_name, "NotSupportedException");
    EXPECT_STREQ(details->full_message, "Hot reload not supported in this runtime.");
    vorn_error_cleanup(&error);
    EXPECT_DEATH(reload->table_num_rows_slow(nullptr, 0), "");
}

TEST(Components, EventPipeAndDiagnosticsServerStubs)
{
    auto *pipe = reinterpret_cast<VornComponentEventPipe *>(vorn_component_event_pipe_init());
    VornEventPipeSession session = pipe->enable(nullptr, 0, nullptr, 0, 1, 0, true, nullptr, nullptr);
    ASSERT_NE(session, nullptr);
    // The session is more than a non-null token: it points at a readable 64-bit value, which is
    // zero.
    EXPECT_EQ(*static_cast<uint64_t *>(session), 0u);
    VornEventPipeProvider provider = pipe->create_provider("p", nullptr, nullptr);
    ASSERT_NE(provider, nullptr);
    // The stub hands back the provider itself as the event, so the result is non-null without a
    // separate event object.
    EXPECT_EQ(pipe->provider_add_event(provider, 1, 0, 0, 0, false, nullptr, 0), provider);
    // The name "p" was passed to create_provider just above and is still not found, so lookups do
    // not reflect earlier creations.
    EXPECT_EQ(pipe->get_provider("p"), nullptr);
    EXPECT_TRUE(pipe->add_rundown_execution_checkpoint("RuntimeSuspend"));
    EXPECT_TRUE(pipe->add_rundown_execution_checkpoint_2("RuntimeInit", 5));
    // A non-zero input is used so that the zero result cannot be mistaken for a plain pass-through
    // of the ticks.
    EXPECT_EQ(pipe->convert_100ns_ticks_to_timestamp_t(12345), 0);
    EXPECT_TRUE(pipe->write_event_ee_startup_start());
    EXPECT_TRUE(pipe->write_event_threadpool_worker_thread_start(1, 2, 3));
    EXPECT_TRUE(pipe->write_event_threadpool_min_max_threads(1, 2, 3, 4, 5));
    EXPECT_TRUE(pipe->write_event_threadpool_worker_thread_adjustment_stats(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11));
    EXPECT_TRUE(pipe->write_event_contention_start(0, 0, 1, 2, 3));
    EXPECT_TRUE(pipe->write_event_contention_stop(0, 0, 1.5));
    EXPECT_TRUE(pipe->signal_session(session));
    EXPECT_TRUE(pipe->wait_for_session_signal(session, 0));
    auto *server = reinterpret_cast<VornComponentDiagnosticsServer *>(vorn_component_diagnostics_server_init());
    EXPECT_TRUE(server->init());
    EXPECT_TRUE(server->shutdown());
    server->pause_for_diagnostics_monitor();
    server->disable();
}

TEST(Components, EventPipeTicksCountFromTheStart)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Without a start the whole tick count comes back (checked in a fresh child).
    EXPECT_EXIT(
        {
            int64_t before = vorn_100ns_ticks();
            int64_t stop = vorn_component_event_pipe_100ns_ticks_stop();
            exit(stop >= before ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    vorn_component_event_pipe_100ns_ticks_start();
    int64_t elapsed = vorn_component_event_pipe_100ns_ticks_stop();
    EXPECT_GE(elapsed, 0);
    // A tick is 100 ns, so 10,000,000 ticks are one second, a wide bound for two adjacent calls.
    EXPECT_LT(elapsed, 10 * 1000 * 1000);
}

struct RoundCase {
    double x;
    double expected;
};

TEST(MathIcalls, RoundHalfToEvenKeepingTheSign)
{
    // This is 2 to the power 63, one more than the largest int64_t. Rounding by way of a 64-bit
    // integer would overflow here, and the table expects the value back unchanged.
    const double two63 = 9223372036854775808.0;
    // Ties go to the even neighbour: 2.5 lies between 2 and 3 and gives 2, while 3.5 gives 4. The
    // last two rows lie just below 2 to the power 52, where adjacent doubles are 0.5 apart, so
    // they are the largest ties a double can hold.
    const RoundCase cases[] = {
        {2.5, 2.0}, {3.5, 4.0}, {-2.5, -2.0}, {-3.5, -4.0}, {0.5, 0.0}, {1.5, 2.0}, {2.4, 2.0}, {2.6, 3.0},
        {-0.4, -0.0}, {-0.5, -0.0}, {1e300, 1e300}, {-1e300, -1e300}, {two63, two63}, {-two63, -two63},
        {4503599627370495.5, 4503599627370496.0}, {-4503599627370495.5, -4503599627370496.0},
    };
    for (const RoundCase &c : cases) {
        SCOPED_TRACE(c.x);
        double r = ves_icall_System_Math_Round(c.x);
        EXPECT_EQ(r, c.expected);
        // Equality treats 0.0 and -0.0 as the same value, so the sign is compared separately;
        // without this, -0.4 rounding to +0.0 would pass.
        EXPECT_EQ(std::signbit(r), std::signbit(c.expected));
    }
    EXPECT_TRUE(std::isnan(ves_icall_System_Math_Round(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_EQ(ves_icall_System_Math_Round(std::numeric_limits<double>::infinity()),
              std::numeric_limits<double>::infinity());
}

TEST(MathIcalls, ForwardToTheMathLibrary)
{
    const double inputs[] = {-2.75, -1.0, -0.25, 0.0, 0.3, 0.9, 1.0, 2.5, 10.0};
    for (double x : inputs) {
        SCOPED_TRACE(x);
        // Floor, ceiling and square root are compared exactly, while sine, power and the like get
        // the few-units tolerance of EXPECT_DOUBLE_EQ or EXPECT_FLOAT_EQ.
        EXPECT_EQ(ves_icall_System_Math_Floor(x), std::floor(x));
        EXPECT_EQ(ves_icall_System_Math_Ceiling(x), std::ceil(x));
        EXPECT_DOUBLE_EQ(ves_icall_System_Math_Sin(x), std::sin(x));
        EXPECT_DOUBLE_EQ(ves_icall_System_Math_Atan2(x, 0.5), std::atan2(x, 0.5));
        EXPECT_DOUBLE_EQ(ves_icall_System_Math_FMod(x, 0.7), std::fmod(x, 0.7));
        EXPECT_DOUBLE_EQ(ves_icall_System_Math_FusedMultiplyAdd(x, 3.0, 0.5), std::fma(x, 3.0, 0.5));
        // The whole part comes back through the pointer and the fraction as the result. For -2.75
        // they are -2 and -0.75, and their sum is exact.
        double whole, fraction = ves_icall_System_Math_ModF(x, &whole);
        EXPECT_EQ(fraction + whole, x);
        float xf = static_cast<float>(x);
        EXPECT_EQ(ves_icall_System_MathF_Floor(xf), std::floor(xf));
        // The absolute value keeps the base from being negative: a negative base with exponent 1.5
        // gives NaN, which compares unequal even to itself.
        EXPECT_FLOAT_EQ(ves_icall_System_MathF_Pow(std::fabs(xf), 1.5f), std::pow(std::fabs(xf), 1.5f));
        if (x >= 0) {
            EXPECT_EQ(ves_icall_System_Math_Sqrt(x), std::sqrt(x));
            EXPECT_EQ(ves_icall_System_MathF_Sqrt(xf), std::sqrt(xf));
        }
    }
    EXPECT_TRUE(std::isnan(ves_icall_System_Math_Sqrt(-1.0)));
}

}  // namespace

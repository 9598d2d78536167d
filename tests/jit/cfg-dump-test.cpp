// The flow-graph dump: the wire form of strings and of shortened instruction texts, and a whole
// dump of ret42's Main read by a listener on 127.0.0.1:4445 while vorn compiles it: a begin-group
// record, one graph per phase from "method-to-ir" to "codegen", the close-group byte, then the end
// of the connection; pool entries sent once and referred to again by type byte and id. A value of
// VORN_JIT_DUMP_METHOD that does not parse dumps nothing, and a viewer that stops reading does not
// hold the compilation.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "jit/opt/jit-cfg-dump.h"
#include "support/child-process.h"

namespace {

TEST(JitCfgDump, StringsAreCountedUtf16BigEndian)
{
    EXPECT_EQ(vorn_cfg_dump_string_bytes("abc"), std::string("\0\0\0\3\0a\0b\0c", 10));
    EXPECT_EQ(vorn_cfg_dump_string_bytes(""), std::string("\0\0\0\0", 4));
    std::string long_text(9000, 'x');
    std::string bytes = vorn_cfg_dump_string_bytes(long_text.c_str());
    EXPECT_EQ(bytes.size(), 4u + 2 * 8192) << "cut after 8192 units";
    EXPECT_EQ(bytes.substr(0, 4), std::string("\0\0\x20\0", 4));
}

TEST(JitCfgDump, LongInstructionTextsAreShortened)
{
    struct Case {
        size_t length;
        size_t shown;
    };
    for (Case c : {Case{40, 40}, Case{41, 40}, Case{60, 40}, Case{5, 5}}) {
        std::string text(c.length, 'a');
        std::string shown = vorn_cfg_dump_short_text(text.c_str());
        EXPECT_EQ(shown.size(), c.shown) << c.length;
        if (c.length >= 41) {
            EXPECT_EQ(shown.substr(38), "..");
        }
    }
}

// Reads the dump as a viewer would, checking its structure.
struct Reader {
    std::string bytes;
    size_t pos = 0;
    std::map<int, std::string> strings; // pool id -> text
    int repeats = 0;

    uint8_t byte()
    {
        if (pos >= bytes.size())
            throw std::runtime_error("truncated at " + std::to_string(pos));
        return (uint8_t)bytes[pos++];
    }
    uint16_t u16() { return (uint16_t)((byte() << 8) | byte()); }
    int32_t i32()
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v = (v << 8) | byte();
        return (int32_t)v;
    }
    std::string string()
    {
        int32_t n = i32();
        std::string s;
        for (int32_t i = 0; i < n; ++i)
            s.push_back((char)(u16() & 0x7F));
        return s;
    }
    // A pool reference; the text when it names a string.
    std::string pool()
    {
        uint8_t b = byte();
        if (b == 5)
            return "";
        if (b != 0) {
            ++repeats;
            return strings[u16()];
        }
        int id = u16();
        uint8_t type = byte();
        switch (type) {
        case 1:
            return strings[id] = string();
        case 4:
            pool(), pool(), pool(), i32(), i32();
            return "";
        case 3:
            string(), byte();
            return "";
        case 6: {
            string(), string();
            for (int i = u16(); i > 0; --i)
                byte(), pool(), pool();
            for (int i = u16(); i > 0; --i)
                byte(), pool();
            return "";
        }
        case 8:
            for (int i = u16(); i > 0; --i)
                pool();
            pool();
            return "";
        default:
            throw std::runtime_error("pool type " + std::to_string(type));
        }
    }
    void node()
    {
        i32();
        pool();
        byte();
        EXPECT_EQ(u16(), 2);
        EXPECT_EQ(pool(), "fullname");
        byte(), pool();
        EXPECT_EQ(pool(), "category");
        byte(), pool();
        EXPECT_EQ(i32(), -1);
        for (int k = 0; k < 5; ++k)
            i32();
    }
    std::string graph()
    {
        std::string phase = pool();
        for (int32_t n = i32(); n > 0; --n)
            node();
        for (int32_t b = i32(); b > 0; --b) {
            i32();
            for (int32_t n = i32(); n > 0; --n)
                i32();
            for (int32_t n = i32(); n > 0; --n)
                i32();
        }
        return phase;
    }
};

// A listener on the viewer's port, or -1 when another process holds it.
int listen_on_viewer_port()
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(VORN_CFG_DUMP_PORT);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 || listen(fd, 1) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool wait_readable(int fd, int seconds)
{
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, seconds * 1000) == 1;
}

#ifdef VORN_DRIVER_PATH
TEST(JitCfgDump, AGraphPerPhaseBetweenBeginAndClose)
{
    int listener = listen_on_viewer_port();
    if (listener < 0)
        GTEST_SKIP() << "port " << VORN_CFG_DUMP_PORT << " is in use";
    child::End run{};
    std::thread driver([&run] {
        run = child::shell("VORN_JIT_DUMP_METHOD=Main timeout 60 '" VORN_DRIVER_PATH "' '" VORN_RET42_PATH
                           "' >/dev/null 2>&1; echo $?");
    });
    Reader r;
    if (wait_readable(listener, 60)) {
        int conn = accept(listener, nullptr, nullptr);
        char buf[65536];
        while (conn >= 0 && wait_readable(conn, 60)) {
            ssize_t n = read(conn, buf, sizeof buf);
            if (n <= 0)
                break;
            r.bytes.append(buf, (size_t)n);
        }
        if (conn >= 0)
            close(conn);
    }
    driver.join();
    close(listener);
    EXPECT_TRUE(child::has(run.output, "42")) << run.output;
    ASSERT_FALSE(r.bytes.empty());
    std::vector<std::string> phases;
    try {
        EXPECT_EQ(r.byte(), 0) << "begin group";
        EXPECT_EQ(r.pool(), "Program::Main");
        EXPECT_EQ(r.pool(), "Main");
        r.pool();
        EXPECT_EQ(r.i32(), 0);
        while (r.byte() == 1)
            phases.push_back(r.graph());
        EXPECT_EQ((uint8_t)r.bytes[r.pos - 1], 2) << "close group";
    } catch (const std::exception &e) {
        FAIL() << e.what();
    }
    EXPECT_EQ(r.pos, r.bytes.size()) << "nothing after the close";
    ASSERT_GE(phases.size(), 5u);
    EXPECT_EQ(phases.front(), "method-to-ir");
    EXPECT_EQ(phases.back(), "codegen");
    EXPECT_GT(r.repeats, 0) << "pooled values are referred to again";
}

// A viewer that takes the connection but never reads (a 4 KiB receive buffer, never accepted)
// while a method of 990 blocks is dumped phase by phase: once the buffers fill, a send outlasts its
// timeout and the dump is dropped, so the program still runs to its end, in seconds.
TEST(JitCfgDump, AViewerThatStopsReadingDoesNotHoldTheCompilation)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1, small = 4096;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(VORN_CFG_DUMP_PORT);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 || listen(fd, 1) != 0) {
        close(fd);
        GTEST_SKIP() << "port " << VORN_CFG_DUMP_PORT << " is in use";
    }
    auto start = std::chrono::steady_clock::now();
    child::End run = child::shell("VORN_JIT_DUMP_METHOD=Deep timeout 60 '" VORN_DRIVER_PATH "' '" VORN_DEEP_PATH
                                  "' >/dev/null 2>&1; echo $?");
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
    close(fd);
    EXPECT_TRUE(child::has(run.output, "100")) << run.output;
    EXPECT_LT(seconds, 30);
}

// A value that does not parse as a method description (an argument list left open, a dotted name
// without a colon) selects no method: the program runs and nothing connects to the viewer.
TEST(JitCfgDump, AValueThatDoesNotParseSelectsNothing)
{
    int listener = listen_on_viewer_port();
    if (listener < 0)
        GTEST_SKIP() << "port " << VORN_CFG_DUMP_PORT << " is in use";
    for (const char *value : {"Program:Main(", "Program.Main"}) {
        SCOPED_TRACE(value);
        child::End run = child::shell(std::string("VORN_JIT_DUMP_METHOD='") + value + "' timeout 60 '" VORN_DRIVER_PATH
                                      "' '" VORN_RET42_PATH "' >/dev/null 2>&1; echo $?");
        EXPECT_TRUE(child::has(run.output, "42")) << run.output;
        EXPECT_FALSE(wait_readable(listener, 0)) << "a connection was made";
    }
    close(listener);
}
#endif

} // namespace

// The nursery checks and the debug outputs on the real collector, each case in a child of its
// own: the scan-start check, the nursery verification and content dump, canaries, the XML heap
// dump and the binary protocol file (header bytes, entries, rotation, locking, the fallback name,
// concurrent writers). Output files are only ever opened as regular files of this user: a
// symbolic link, a pipe or a foreign name at the path is never written through or truncated.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <regex>
#include <sched.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "sgen/binding/gc-init.h"
#include "sgen/spaces/sgen-alloc.h"
#include "sgen/collection/sgen-gc-requests.h"
#include "sgen/core/sgen-gc.h"
#include "sgen/collection/sgen-heap-check.h"
#include "sgen/collection/sgen-nursery-collection.h"
#include "sgen/spaces/sgen-marksweep.h"
#include "sgen/spaces/sgen-nursery-allocator.h"
#include "sgen/core/sgen-protocol.h"
#include "sgen/collection/sgen-roots.h"
#include "sgen/binding/sgen-vorn-init.h"
#include "sgen/init/sgen-child.h"
#include "sgen/init/sgen-init-engine.h"

namespace {

std::string read_file(const std::string &path)
{
    std::string out;
    FILE *f = fopen(path.c_str(), "rb");
    if (!f)
        return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        out.append(buf, n);
    fclose(f);
    return out;
}

void write_file(const std::string &path, const std::string &text)
{
    FILE *f = fopen(path.c_str(), "wb");
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
}

bool exists(const std::string &path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// A fresh directory per test for the output files.
struct TempDir {
    std::string path;
    TempDir()
    {
        char tmpl[] = "/tmp/sgen-debug-XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TempDir()
    {
        std::string cmd = "rm -rf " + path;
        if (system(cmd.c_str()) != 0)
            fprintf(stderr, "could not remove %s\n", path.c_str());
    }
    std::string at(const char *name) const { return path + "/" + name; }
};

// Test.Holder: 32 bytes, one reference at word 2.
GCVTable *holder_vtable() { return fixture_vtable("Holder"); }

// ---- scan starts and nursery verification ----

TEST(SgenDebugOutput, ScanStartCheckPassesASoundNurseryAndStopsOnAWeirdStart)
{
    struct Case {
        const char *what;
        void (*body)();
        bool dies;
    } cases[] = {
        {"allocations and collections of both kinds", [] {
             start_engine_in_child();
             GCVTable *vt = holder_vtable();
             for (int round = 0; round < 3; ++round) {
                 for (int i = 0; i < 20000; ++i)
                     sgen_alloc_obj(vt, 32);
                 sgen_gc_collect(round == 1 ? GENERATION_OLD : GENERATION_NURSERY);
             }
             fprintf(stderr, "collected\n");
         }, false},
        {"a scan start naming a large object", [] {
             start_engine_in_child();
             sgen_alloc_obj(holder_vtable(), 32);
             GCObject *big = sgen_alloc_obj(fixture_vtable("Big"), 10000);
             sgen_nursery_section->scan_starts[1] = (char *)big;
             sgen_gc_collect(GENERATION_NURSERY);
             fprintf(stderr, "collected\n");
         }, true},
    };
    for (const Case &c : cases) {
        ChildResult r = run_child("major=marksweep", "check-scan-starts", c.body);
        if (c.dies) {
            EXPECT_NE(r.status, 0) << c.what;
            EXPECT_NE(r.err.find("Weird object size at scan starts."), std::string::npos) << c.what << r.err;
        } else {
            EXPECT_EQ(r.status, 0) << c.what << r.err;
            EXPECT_EQ(r.err, "collected\n") << c.what;
        }
    }
}

TEST(SgenDebugOutput, NurseryVerificationReportsTagsAndBadScanStarts)
{
    ChildResult r = run_child("major=marksweep", nullptr, [] {
        start_engine_in_child();
        GCVTable *vt = holder_vtable();
        GCObject *a = sgen_alloc_obj(vt, 32);
        GCObject *b = sgen_alloc_obj(vt, 32);
        size_t index = (size_t)((char *)a - sgen_nursery_section->data) / 8192;
        char *saved = sgen_nursery_section->scan_starts[index];
        sgen_nursery_section->scan_starts[index] = (char *)a + 8;
        *(mword *)b |= SGEN_PINNED_BIT;
        fprintf(stderr, "[%s %s %s %zu]\n", hex(a).c_str(), hex((char *)a + 8).c_str(), hex(b).c_str(), index);
        sgen_debug_verify_nursery(false);
        *(mword *)b &= ~(mword)SGEN_PINNED_BIT;
        sgen_nursery_section->scan_starts[index] = saved;
        fprintf(stderr, "verified\n");
    });
    ASSERT_EQ(r.status, 0) << r.err;
    size_t open = r.err.find('[');
    char a[32], a8[32], b[32];
    size_t index;
    ASSERT_EQ(sscanf(r.err.c_str() + open, "[%31s %31s %31s %zu]", a, a8, b, &index), 4) << r.err;
    std::string end_a = hex((char *)strtoull(a, nullptr, 16) + 32);
    std::string bad = "NFC-BAD SCAN START [" + std::to_string(index) + "] " + a8 + " for obj [" + a + " " + end_a +
                      "]\n";
    EXPECT_TRUE(in_order(r.err, {bad, std::string("PINNED OBJ ") + b + "\n", "verified\n"})) << r.err;
    EXPECT_EQ(r.err.find("OBJ  ["), std::string::npos) << "no dump without the dump flag";
}

// The dump of the nursery verification: a forwarded object is reported as such, and zeroed words
// between two objects are a hole from the end of the first to the start of the next.
TEST(SgenDebugOutput, NurseryDumpReportsForwardedObjectsAndHoles)
{
    ChildResult r = run_child("major=marksweep", nullptr, [] {
        start_engine_in_child();
        GCVTable *vt = holder_vtable();
        GCObject *a = sgen_alloc_obj(vt, 32);
        GCObject *b = sgen_alloc_obj(vt, 32);
        GCObject *c = sgen_alloc_obj(vt, 32);
        if ((char *)b != (char *)a + 32 || (char *)c != (char *)b + 32)
            _exit(3);
        SGEN_FORWARD_OBJECT(a, sgen_alloc_obj_mature(vt, 32));
        memset((void *)b, 0, 32);
        fprintf(stderr, "[%s %s %s]\n", hex(a).c_str(), hex(b).c_str(), hex(c).c_str());
        sgen_debug_verify_nursery(true);
        fprintf(stderr, "verified\n");
    });
    ASSERT_EQ(r.status, 0) << r.err;
    char a[32], b[32], c[32];
    ASSERT_EQ(sscanf(r.err.c_str() + r.err.find('['), "[%31s %31s %31[^]]]", a, b, c), 3) << r.err;
    EXPECT_TRUE(in_order(r.err, {std::string("FORWARDED OBJ ") + a + "\n", std::string("HOLE [") + b + " " + c + " 32]\n",
                                 std::string("OBJ  [") + c, "verified\n"}))
        << r.err;
}

TEST(SgenDebugOutput, NurseryOptionsRunAtEachNurseryCollection)
{
    struct Case {
        const char *debug;
        bool dumps;
        bool canaries;
    } cases[] = {
        {"verify-nursery-at-minor-gc", false, false},
        {"dump-nursery-at-minor-gc", true, false},
        {"nursery-canaries", false, true},
        {"nursery-canaries,dump-nursery-at-minor-gc", true, true},
    };
    for (const Case &c : cases) {
        ChildResult r = run_child("major=marksweep", c.debug, [] {
            start_engine_in_child();
            GCObject *obj = sgen_alloc_obj(holder_vtable(), 32);
            fprintf(stderr, "<%s> managed %d canaries %d\n", hex(obj).c_str(), vorn_gc_managed_allocator_enabled ? 1 : 0,
                    sgen_nursery_canaries_enabled() ? 1 : 0);
            sgen_gc_collect(GENERATION_NURSERY);
            fprintf(stderr, "collected\n");
        });
        EXPECT_EQ(r.status, 0) << c.debug << r.err;
        size_t open = r.err.find('<');
        std::string obj = r.err.substr(open + 1, r.err.find('>') - open - 1);
        std::string flags = std::string("managed ") + (c.canaries ? "0" : "1") + " canaries " + (c.canaries ? "1" : "0");
        EXPECT_NE(r.err.find(flags), std::string::npos) << c.debug << r.err;
        std::string end = hex((char *)strtoull(obj.c_str(), nullptr, 16) + 32);
        std::string line = "OBJ  [" + obj + " " + end + " 32 32 Test.Holder 0]\n";
        EXPECT_EQ(r.err.find(line) != std::string::npos, c.dumps) << c.debug << r.err;
        EXPECT_EQ(r.err.find("Checking nursery canaries...\n") != std::string::npos, c.canaries) << c.debug << r.err;
        EXPECT_EQ(r.err.find("CANARY ERROR"), std::string::npos) << c.debug << r.err;
        EXPECT_NE(r.err.find("collected\n"), std::string::npos) << c.debug;
    }
}

// At debug level 2 each collection writes its progress lines, each led by the local time, with
// the durations of its timed phases (this collection's, not the running totals); at level 1 only
// the starts.
TEST(SgenDebugOutput, CollectionsLogTheirPhasesAtTheirLevels)
{
    const std::string stamp = "[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} ";
    const std::vector<std::string> level1 = {
        stamp + "Start nursery collection [0-9]+ 0x[0-9a-f]+-0x[0-9a-f]+, size: [0-9]+\n",
        stamp + "Start major collection [0-9]+\n",
    };
    const std::vector<std::string> level2 = {
        stamp + "Scanning pinned roots \\([0-9]+ bytes, [0-9]+/[0-9]+ entries\\)\n",
        stamp + "Finding pinned pointers: [0-9]+d in [0-9]+ usecs\n",
        stamp + "Old generation scan: [0-9]{1,9} usecs\n",
        stamp + "Minor scan roots: [0-9]{1,9} usecs\n",
        stamp + "Finalize queue handling scan for nursery generation: [0-9]+ usecs [0-9]+ ephemeron rounds\n",
        stamp + "Fragment creation: [0-9]+ usecs, [0-9]+ bytes available\n",
    };
    for (const char *debug : {"1", "2"}) {
        ChildResult r = run_child("major=marksweep", debug, [] {
            start_engine_in_child();
            // Totals from earlier collections are not this collection's duration.
            time_minor_scan_remsets = time_minor_scan_roots = 10'000'000'000'000;
            sgen_alloc_obj(holder_vtable(), 32);
            sgen_gc_collect(GENERATION_NURSERY);
            sgen_gc_collect(GENERATION_OLD);
        });
        ASSERT_EQ(r.status, 0) << debug << r.err;
        bool detailed = debug[0] == '2';
        for (const std::string &line : level1)
            EXPECT_TRUE(std::regex_search(r.err, std::regex(line))) << debug << ": " << line << "\n" << r.err;
        for (const std::string &line : level2)
            EXPECT_EQ(std::regex_search(r.err, std::regex(line)), detailed) << debug << ": " << line << "\n" << r.err;
    }
}

TEST(SgenDebugOutput, DamagedCanaryIsReportedAtTheNextNurseryCollection)
{
    ChildResult r = run_child("major=marksweep", "nursery-canaries", [] {
        start_engine_in_child();
        GCObject *obj = sgen_alloc_obj(holder_vtable(), 32);
        memcpy((char *)obj + 32, "XXXXXXXX", 8);
        sgen_gc_collect(GENERATION_NURSERY);
        fprintf(stderr, "collected\n");
    });
    EXPECT_TRUE(in_order(r.err, {"Checking nursery canaries...\n", "CANARY ERROR - Type:Holder Size:32"})) << r.err;
}

// ---- heap dump ----

// Collections whose dump is read back: a nursery collection, then a major one.
void dump_two_collections()
{
    start_engine_in_child();
    GCVTable *vt = holder_vtable();
    sgen_alloc_obj_mature(vt, 32);
    sgen_alloc_obj(fixture_vtable("Big<\"T\">"), 10000);
    // Held by this frame only: the collection pins it.
    GCObject *volatile held = sgen_alloc_obj(fixture_vtable("Pinned"), 32);
    sgen_gc_collect(GENERATION_NURSERY);
    fprintf(stderr, "%s", *(mword *)held ? "" : "lost\n");
    // Where the pinned object lies in the nursery, for the reader of the dump: the engine's own
    // pinned objects share the nursery with it.
    fprintf(stderr, "pinned at offset %zu\n", (size_t)((char *)held - sgen_nursery_section->data));
    sgen_gc_collect(GENERATION_OLD);
    fprintf(stderr, "collected\n");
}

// Whether the first nursery section of the dump has an occupied range holding [offset, offset + size).
bool nursery_range_covers(const std::string &xml, size_t offset, size_t size)
{
    const std::string section = "<section type=\"nursery\"";
    size_t at = xml.find(section);
    if (at == std::string::npos)
        return false;
    size_t end = xml.find("</section>", at);
    const std::string occupied = "<occupied offset=\"";
    for (at = xml.find(occupied, at); at != std::string::npos && at < end; at = xml.find(occupied, at + 1)) {
        size_t start = 0, length = 0;
        if (sscanf(xml.c_str() + at, "<occupied offset=\"%zu\" size=\"%zu\"/>", &start, &length) != 2)
            return false;
        if (start <= offset && offset + size <= start + length)
            return true;
    }
    return false;
}

// Whether an old section has an occupied range that starts at the block's first slot (just past
// its header) and spans a whole number of slots of the given size.
bool old_block_from_header_holds(const std::string &xml, size_t header, size_t slot)
{
    const std::string range = "<occupied offset=\"" + std::to_string(header) + "\" size=\"";
    for (size_t at = xml.find(range); at != std::string::npos; at = xml.find(range, at + 1)) {
        size_t length = std::strtoul(xml.c_str() + at + range.size(), nullptr, 10);
        if (length > 0 && length % slot == 0)
            return true;
    }
    return false;
}

TEST(SgenDebugOutput, HeapDumpWritesOneElementPerCollection)
{
    TempDir dir;
    static std::string debug;
    debug = "heap-dump=" + dir.at("heap.xml");
    ChildResult r = run_child("major=marksweep", debug.c_str(), dump_two_collections);
    ASSERT_EQ(r.status, 0) << r.err;
    std::string xml = read_file(dir.at("heap.xml"));
    struct stat st;
    ASSERT_EQ(stat(dir.at("heap.xml").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(xml.rfind("<sgen-dump>\n<collection type=\"minor\" num=\"0\">\n<other-mem-usage type=\"mempools\" size=\"", 0),
              0u)
        << xml;
    size_t block = ms_block_size_for_page_size((size_t)getpagesize());
    size_t header = ms_header_size_for_block_size(block);
    std::vector<std::string> minor = {"<pinned type=\"stack\" bytes=\"", "<pinned type=\"other\" bytes=\"",
                                      "<pinned-objects>\n",
                                      "<object class=\"Test.Pinned\" size=\"32\" location=\"nursery\"/>\n",
                                      "</pinned-objects>\n",
                                      "<section type=\"nursery\" size=\"4194304\">\n<occupied offset=\"",
                                      "</section>\n",
                                      "<occupancies>\n", "<occupancy size=\"32\" available=\"", "</occupancies>\n",
                                      "<section type=\"old\" size=\"" + std::to_string(block - header) + "u\">\n",
                                      "<occupied offset=\"" + std::to_string(header) + "\" size=\"",
                                      "</section>\n", "<los>\n", "<object class=\"Test.BigT\" size=\"10000\"/>\n",
                                      "</los>\n", "</collection>\n"};
    EXPECT_TRUE(in_order(xml, minor)) << xml;
    // The promoted 32-byte objects (the test's and the engine's own) fill a block of their size
    // class from its first slot on.
    EXPECT_TRUE(old_block_from_header_holds(xml, header, 32)) << xml;
    // The nursery section of the minor collection has an occupied range over the pinned object.
    size_t pinned_at = 0;
    size_t said = r.err.find("pinned at offset ");
    ASSERT_NE(said, std::string::npos) << r.err;
    pinned_at = std::stoul(r.err.substr(said + strlen("pinned at offset ")));
    EXPECT_TRUE(nursery_range_covers(xml, pinned_at, 32)) << pinned_at << "\n" << xml;
    EXPECT_TRUE(in_order(xml, {"</collection>\n", "<collection type=\"major\" num=\"0\" reason=\"", "\">\n",
                               "</collection>\n"}))
        << xml;
    EXPECT_EQ(xml.find("</sgen-dump>"), std::string::npos);
}

// The dump or trace path already names something: only a regular file of ours is written by the
// heap dump (written), and the binary protocol writes only a file it creates (created).
struct PathCase {
    const char *what;
    void (*prepare)(const std::string &path, const std::string &dir);
    bool written;
    bool created;
};

const PathCase path_cases[] = {
    {"no file", [](const std::string &, const std::string &) {}, true, true},
    {"an old regular file", [](const std::string &path, const std::string &) { write_file(path, "old contents"); },
     true, false},
    {"a symbolic link to a file", [](const std::string &path, const std::string &dir) {
         write_file(dir + "/target", "target contents");
         if (symlink((dir + "/target").c_str(), path.c_str()) != 0)
             perror("symlink");
     }, false, false},
    {"a named pipe", [](const std::string &path, const std::string &) { mkfifo(path.c_str(), 0600); }, false, false},
    {"a second name of a file", [](const std::string &path, const std::string &dir) {
         write_file(dir + "/target", "target contents");
         if (link((dir + "/target").c_str(), path.c_str()) != 0)
             perror("link");
     }, false, false},
    {"a directory", [](const std::string &path, const std::string &) { mkdir(path.c_str(), 0700); }, false, false},
};

TEST(SgenDebugOutput, HeapDumpOpensOnlyARegularFileOfOurs)
{
    for (const PathCase &c : path_cases) {
        TempDir dir;
        std::string path = dir.at("heap.xml");
        c.prepare(path, dir.path);
        static std::string debug;
        debug = "heap-dump=" + path;
        ChildResult r = run_child("major=marksweep", debug.c_str(), dump_two_collections);
        // Dumping switches the pinning statistics on, whose report goes to standard error.
        EXPECT_EQ(r.status, 0) << c.what << r.err;
        EXPECT_TRUE(r.err.size() >= 10 && r.err.compare(r.err.size() - 10, 10, "collected\n") == 0) << c.what;
        struct stat st;
        bool regular = lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
        if (c.written) {
            EXPECT_EQ(read_file(path).rfind("<sgen-dump>\n<collection", 0), 0u) << c.what;
        } else if (regular) {
            EXPECT_EQ(read_file(path), "target contents") << c.what;
        }
        if (exists(dir.at("target"))) {
            EXPECT_EQ(read_file(dir.at("target")), "target contents") << c.what;
        }
    }
}

// ---- binary protocol ----

const std::string HEADER("\x3D\xDE\xC0\x1E\xAB\xC7\x7E\xDE\x00\x02\x00\x00\x00\x08\x00\x00\x00\x01\x00\x00\x00", 21);

// Payload sizes of the entry types this system writes.
int payload_size(uint8_t type)
{
    switch (type) {
    case 0: return 16;
    case 1: return 8;
    case 2: return 24;
    case 3: case 4: case 5: case 43: return 0;
    case 6: case 7: case 35: case 36: case 37: case 59: case 60: return 8;
    case 8: return 20;
    case 9: case 10: return 44;
    case 11: return 12;
    case 34: return 16;
    case 38: return 40;
    case 42: return 24;
    case 62: return 24;
    case 63: return 36;
    case 64: return 24;
    default: return -1;
    }
}

struct Entry {
    uint8_t type, worker;
    std::string payload;
};

// The entries after the header; false when the bytes do not parse.
bool parse_entries(const std::string &bytes, size_t from, std::vector<Entry> *out)
{
    size_t at = from;
    while (at < bytes.size()) {
        if (at + 2 > bytes.size())
            return false;
        Entry e{(uint8_t)bytes[at], (uint8_t)bytes[at + 1], {}};
        int n = payload_size(e.type);
        if (n < 0 || at + 2 + (size_t)n > bytes.size())
            return false;
        e.payload = bytes.substr(at + 2, (size_t)n);
        out->push_back(e);
        at += 2 + (size_t)n;
    }
    return true;
}

// Writes every buffered entry to the file. A flush that finds another thread inside an entry
// (the concurrent sweep, a worker) writes nothing and reports false, and nothing flushes at exit:
// the child retries until its entries are written.
void flush_protocol_buffers()
{
    while (sgen_binary_protocol_is_enabled() && !sgen_binary_protocol_flush_buffers(false))
        sched_yield();
}

int32_t i32_at(const std::string &s, size_t at)
{
    int32_t v;
    memcpy(&v, s.data() + at, 4);
    return v;
}

TEST(SgenDebugOutput, BinaryProtocolWritesTheHeaderAndTheCollectionsEntries)
{
    TempDir dir;
    static std::string debug;
    debug = "binary-protocol=" + dir.at("gc.bin");
    ChildResult r = run_child("major=marksweep", debug.c_str(), [] {
        start_engine_in_child();
        sgen_alloc_obj(holder_vtable(), 32);
        sgen_gc_collect(GENERATION_NURSERY);
        sgen_gc_collect(GENERATION_OLD);
        flush_protocol_buffers();
    });
    ASSERT_EQ(r.status, 0) << r.err;
    std::string bytes = read_file(dir.at("gc.bin"));
    ASSERT_EQ(bytes.compare(0, HEADER.size(), HEADER), 0);
    std::vector<Entry> entries;
    ASSERT_TRUE(parse_entries(bytes, HEADER.size(), &entries));
    // begin and end of each collection with matching index and generation, on this thread.
    std::vector<std::pair<int, int>> begins, ends;
    for (const Entry &e : entries) {
        if (e.type == 1)
            begins.push_back({i32_at(e.payload, 0), i32_at(e.payload, 4)});
        if (e.type == 2)
            ends.push_back({i32_at(e.payload, 0), i32_at(e.payload, 4)});
        if (e.type == 1 || e.type == 2) {
            EXPECT_EQ(e.worker, 0);
        }
    }
    std::vector<std::pair<int, int>> want = {{0, 0}, {0, 1}};
    EXPECT_EQ(begins, want);
    EXPECT_EQ(ends, want);
    bool has_stop = false, has_sweep = false;
    for (const Entry &e : entries) {
        has_stop |= e.type == 9;
        has_sweep |= e.type == 6;
    }
    EXPECT_TRUE(has_stop);
    EXPECT_TRUE(has_sweep);
}

uint64_t u64_at(const std::string &s, size_t at)
{
    uint64_t v;
    memcpy(&v, s.data() + at, 8);
    return v;
}

// A nursery object this frame's stack holds is pinned by the nursery collection: the pinning
// entry of the protocol carries the per-generation totals (nursery objects and bytes first, then
// the old generation's), and "print-pinning" writes the class table and the per-kind totals,
// charging the object to the stack.
TEST(SgenDebugOutput, PinningStatisticsReachTheProtocolAndTheDebugOutput)
{
    TempDir dir;
    static std::string debug;
    debug = "binary-protocol=" + dir.at("gc.bin") + ",print-pinning";
    ChildResult r = run_child("major=marksweep", debug.c_str(), [] {
        start_engine_in_child();
        GCObject *volatile held = sgen_alloc_obj(holder_vtable(), 32);
        sgen_gc_collect(GENERATION_NURSERY);
        flush_protocol_buffers();
        if (!held)
            _exit(2);
    });
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<Entry> entries;
    std::string bytes = read_file(dir.at("gc.bin"));
    ASSERT_TRUE(parse_entries(bytes, HEADER.size(), &entries));
    // Start-up may collect too: the last collection is the test's.
    std::vector<const Entry *> pin_entries;
    for (const Entry &e : entries)
        if (e.type == PROTOCOL_ID_PIN_STATS)
            pin_entries.push_back(&e);
    ASSERT_FALSE(pin_entries.empty());
    const std::string &last = pin_entries.back()->payload;
    EXPECT_GE(i32_at(last, 0), 1) << "nursery objects pinned";
    EXPECT_GE(u64_at(last, 4), 32u) << "nursery bytes pinned";
    EXPECT_EQ(i32_at(last, 12) == 0, u64_at(last, 16) == 0u) << "old objects and bytes agree";
    char header[128];
    snprintf(header, sizeof header, "\n%-50s  %10s  %10s  %10s\n", "Class", "Stack", "Static", "Other");
    EXPECT_NE(r.err.find(header), std::string::npos) << r.err;
    std::regex totals_line("Total bytes pinned from stack: (\\d+)  static: 0  other: \\d+\n");
    unsigned long stack_bytes = 0;
    int reports = 0;
    for (auto it = std::sregex_iterator(r.err.begin(), r.err.end(), totals_line); it != std::sregex_iterator(); ++it) {
        stack_bytes = std::stoul((*it)[1]);
        ++reports;
    }
    EXPECT_EQ(reports, (int)pin_entries.size()) << "one report per collection" << r.err;
    EXPECT_GE(stack_bytes, 32u) << r.err;
}

TEST(SgenDebugOutput, BinaryProtocolRotatesKeepingTwoNumberedFiles)
{
    TempDir dir;
    static std::string debug;
    debug = "binary-protocol=" + dir.at("gc.bin") + ":1";
    ChildResult r = run_child("major=marksweep", debug.c_str(), [] {
        start_engine_in_child();
        for (int i = 0; i < 4; ++i)
            sgen_gc_collect(GENERATION_NURSERY);
    });
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(exists(dir.at("gc.bin")));
    int present = 0, highest = -1;
    for (int i = 0; i < 64; ++i) {
        if (exists(dir.path + "/gc.bin." + std::to_string(i))) {
            ++present;
            highest = i;
        }
    }
    EXPECT_GE(highest, 2);
    EXPECT_LE(present, 2);
    EXPECT_TRUE(exists(dir.path + "/gc.bin." + std::to_string(highest)));
    EXPECT_TRUE(exists(dir.path + "/gc.bin." + std::to_string(highest - 1)));
    // Only the first file of a run starts with the header.
    std::string later = read_file(dir.path + "/gc.bin." + std::to_string(highest - 1));
    EXPECT_NE(later.compare(0, HEADER.size(), HEADER), 0);
}

TEST(SgenDebugOutput, BinaryProtocolLimitThatIsNotASizeIsIgnored)
{
    TempDir dir;
    static std::string debug;
    debug = "binary-protocol=" + dir.at("gc.bin") + ":lots";
    ChildResult r = run_child("major=marksweep", debug.c_str(), [] {
        start_engine_in_child();
        sgen_gc_collect(GENERATION_NURSERY);
    });
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "Warning: In environment variable `VORN_GC_DEBUG': Binary protocol file size limit must be an "
                     "integer. - Ignoring limit.\n");
    EXPECT_EQ(read_file(dir.at("gc.bin")).compare(0, HEADER.size(), HEADER), 0);
}

// A name that is taken (by anything, an old file of ours included) moves the trace to
// "<name>.<pid in hex>", created new with mode 0600; whatever had the name is left untouched.
TEST(SgenDebugOutput, BinaryProtocolCreatesANewFileOrFallsBackToTheProcessName)
{
    for (const PathCase &c : path_cases) {
        TempDir dir;
        std::string path = dir.at("gc.bin");
        c.prepare(path, dir.path);
        static std::string debug;
        debug = "binary-protocol=" + path;
        ChildResult r = run_child("major=marksweep", debug.c_str(), [] {
            start_engine_in_child();
            char name[64];
            snprintf(name, sizeof name, ".%x", (unsigned)getpid());
            fprintf(stderr, "%s\n", name);
        });
        ASSERT_EQ(r.status, 0) << c.what << r.err;
        std::string suffix = r.err.substr(0, r.err.find('\n'));
        std::string used = c.created ? path : path + suffix;
        EXPECT_EQ(read_file(used).compare(0, HEADER.size(), HEADER), 0) << c.what << " " << used;
        struct stat st;
        ASSERT_EQ(lstat(used.c_str(), &st), 0) << c.what;
        EXPECT_TRUE(S_ISREG(st.st_mode)) << c.what;
        EXPECT_EQ(st.st_mode & 0777, 0600u) << c.what;
        if (!c.created && c.written) {
            EXPECT_EQ(read_file(path), "old contents") << c.what;
        }
        if (exists(dir.at("target"))) {
            EXPECT_EQ(read_file(dir.at("target")), "target contents") << c.what;
        }
    }
}

// Rotation creates each numbered file new: a name already taken is the open failure.
TEST(SgenDebugOutput, BinaryProtocolRotationOntoATakenNameStops)
{
    TempDir dir;
    write_file(dir.path + "/gc.bin.1", "someone else's");
    static std::string debug;
    debug = "binary-protocol=" + dir.at("gc.bin") + ":1";
    ChildResult r = run_child("major=marksweep", debug.c_str(), [] {
        start_engine_in_child();
        for (int i = 0; i < 4; ++i)
            sgen_gc_collect(GENERATION_NURSERY);
    });
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("sgen binary protocol: failed to open file"), std::string::npos) << r.err;
    EXPECT_EQ(read_file(dir.path + "/gc.bin.1"), "someone else's");
}

TEST(SgenDebugOutput, BinaryProtocolLockedFileGoesToTheProcessNameOrStops)
{
    TempDir dir;
    std::string path = dir.at("gc.bin");
    int fd = open(path.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    ASSERT_EQ(fcntl(fd, F_SETLK, &lock), 0);
    static std::string debug;
    debug = "binary-protocol=" + path;
    ChildResult r = run_child("major=marksweep", debug.c_str(), [] {
        start_engine_in_child();
        fprintf(stderr, ".%x\n", (unsigned)getpid());
    });
    ASSERT_EQ(r.status, 0) << r.err;
    std::string used = path + r.err.substr(0, r.err.find('\n'));
    EXPECT_EQ(read_file(used).compare(0, HEADER.size(), HEADER), 0) << used;

    debug = "binary-protocol=" + dir.path + "/missing-dir/gc.bin";
    r = run_child("major=marksweep", debug.c_str(), [] { start_engine_in_child(); });
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("sgen binary protocol: failed to open file"), std::string::npos) << r.err;
    close(fd);
}

// Writers on several threads while flushes run: every entry arrives whole, exactly once.
TEST(SgenDebugOutput, BinaryProtocolConcurrentWritersLoseNoEntry)
{
    TempDir dir;
    static std::string debug;
    debug = "binary-protocol=" + dir.at("gc.bin");
    constexpr int THREADS = 4, PER_THREAD = 40000;
    ChildResult r = run_child("major=marksweep", debug.c_str(), [] {
        start_engine_in_child();
        std::vector<std::thread> threads;
        for (int t = 0; t < THREADS; ++t)
            threads.emplace_back([t] {
                for (int i = 0; i < PER_THREAD; ++i) {
                    if (i % 3)
                        sgen_binary_protocol_cement_reset();
                    else
                        sgen_binary_protocol_evacuating_blocks((size_t)(t * PER_THREAD + i));
                }
            });
        volatile bool done = false;
        std::thread flusher([&] {
            while (!done)
                sgen_binary_protocol_flush_buffers(false);
        });
        for (std::thread &t : threads)
            t.join();
        done = true;
        flusher.join();
        flush_protocol_buffers();
    });
    ASSERT_EQ(r.status, 0) << r.err;
    std::string bytes = read_file(dir.at("gc.bin"));
    std::vector<Entry> entries;
    ASSERT_TRUE(parse_entries(bytes, HEADER.size(), &entries));
    int resets = 0;
    std::vector<bool> seen(THREADS * PER_THREAD, false);
    for (const Entry &e : entries) {
        if (e.type == 43)
            ++resets;
        if (e.type == 59) {
            uint64_t v;
            memcpy(&v, e.payload.data(), 8);
            ASSERT_LT(v, seen.size());
            EXPECT_FALSE(seen[v]);
            seen[v] = true;
        }
    }
    int evacuations = 0;
    for (bool s : seen)
        evacuations += s;
    EXPECT_EQ(resets, THREADS * (PER_THREAD - (PER_THREAD + 2) / 3));
    EXPECT_EQ(evacuations, THREADS * ((PER_THREAD + 2) / 3));
}

} // namespace

namespace {

// Worker-finish entries of a parallel nursery collector (a nursery large enough for the workers):
// each carries its worker's index (from 1) and the nursery generation; its worker byte is the pool position of the thread that wrote it,
// which for a worker finishing on its own thread is that same index, and 0 when the thread
// driving the collection finished it while waiting for the cycle's end.
TEST(SgenDebugOutput, BinaryProtocolWorkerEntriesNameTheirPoolThread)
{
    TempDir dir;
    static std::string debug;
    debug = "binary-protocol=" + dir.at("gc.bin");
    ChildResult r = run_child("major=marksweep,minor=simple-par,nursery-size=16m", debug.c_str(), [] {
        start_engine_in_child();
        for (int i = 0; i < 8; ++i) {
            for (int j = 0; j < 2000; ++j)
                sgen_alloc_obj(holder_vtable(), 32);
            sgen_gc_collect(GENERATION_NURSERY);
        }
        flush_protocol_buffers();
    });
    ASSERT_EQ(r.status, 0) << r.err;
    std::string bytes = read_file(dir.at("gc.bin"));
    std::vector<Entry> entries;
    ASSERT_TRUE(parse_entries(bytes, HEADER.size(), &entries));
    int finishes = 0, on_own_thread = 0;
    for (const Entry &e : entries) {
        if (e.type != 63)
            continue;
        ++finishes;
        int32_t index = i32_at(e.payload, 0);
        EXPECT_GE(index, 1);
        EXPECT_LE(index, 8);
        EXPECT_EQ(i32_at(e.payload, 4), 0) << "generation";
        EXPECT_TRUE(e.worker == 0 || e.worker == index) << (int)e.worker << " " << index;
        on_own_thread += e.worker == index;
    }
    EXPECT_GE(finishes, 8);
    EXPECT_GT(on_own_thread, 0);
}

// A concurrent cycle: its start, any updates by nursery collections while marking runs (whether
// one happens depends on how fast the workers finish), then its finish, in that order; every
// cycle that starts so.
TEST(SgenDebugOutput, BinaryProtocolConcurrentCycleWritesStartUpdateFinishInOrder)
{
    TempDir dir;
    static std::string debug;
    debug = "binary-protocol=" + dir.at("gc.bin");
    ChildResult r = run_child("major=marksweep-conc", debug.c_str(), [] {
        start_engine_in_child();
        sgen_gc_lock();
        sgen_perform_collection(0, GENERATION_OLD, "test", false, true);
        sgen_perform_collection(0, GENERATION_NURSERY, "test", false, true);
        sgen_perform_collection(0, GENERATION_OLD, "test", false, true);
        sgen_gc_unlock();
        flush_protocol_buffers();
    });
    ASSERT_EQ(r.status, 0) << r.err;
    std::string bytes = read_file(dir.at("gc.bin"));
    std::vector<Entry> entries;
    ASSERT_TRUE(parse_entries(bytes, HEADER.size(), &entries));
    std::string phases;
    for (const Entry &e : entries)
        if (e.type >= 3 && e.type <= 5)
            phases += (char)('0' + e.type);
    // Whole cycles, each start, updates, finish; the second old collection may find the first
    // cycle already finished (its workers done) and start another that the child leaves open.
    EXPECT_TRUE(std::regex_match(phases, std::regex("(34*5)+(34*)?"))) << phases;
}

} // namespace

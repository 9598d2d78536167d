// Unified-log stand-in: entry lines on standard error, privacy decorations, type switches and
// the replaceable sink.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/os-log.h"

namespace {

// Checks the logging calls through two views of their output. Some tests swap file descriptor 2
// for a temporary file and compare the exact text, others install a sink that appends each
// delivered entry to a vector of these records and then look at the fields. The sink and the type
// switches are set without naming a log object, so a test that changes them puts them back before
// it ends. The sink is handed the address of a vector local to the test, so it also has to be
// removed while that vector is still alive.
struct Entry {
    std::string domain;
    os_log_type_t type;
    std::string message;
};

// Copies both texts into the record, so an entry stays readable after the logging call returns.
// The last argument must be the vector given when the sink was set.
void collect(const char *domain, os_log_type_t type, const char *message, void *entries)
{
    static_cast<std::vector<Entry> *>(entries)->push_back({domain, type, message});
}

// Runs body with standard error redirected to a temporary file and returns what it wrote.
std::string capture_stderr(void (*body)())
{
    // Text still buffered for the old target would otherwise land in the capture.
    fflush(stderr);
    FILE *file = tmpfile();
    if (!file)
        return "<tmpfile failed>";
    // dup2 closes what descriptor 2 referred to, so this duplicate is the only way back to the
    // real standard error.
    int saved = dup(STDERR_FILENO);
    dup2(fileno(file), STDERR_FILENO);
    body();
    dup2(saved, STDERR_FILENO);
    close(saved);
    // Both descriptors share one file offset, which stands at the end after the writes; without
    // the rewind the read would find nothing.
    rewind(file);
    std::string text;
    char buffer[1024];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), file)) > 0)
        text.append(buffer, n);
    fclose(file);
    return text;
}

TEST(OsLog, EachEntryIsOneLineOnStandardError)
{
    std::string written = capture_stderr([] {
        os_log_t log = os_log_create("com.vorn.test", "loader");
        os_log_with_type(OS_LOG_DEFAULT, OS_LOG_TYPE_DEFAULT, "%{public}s: %d", "plain", 5);
        os_log_with_type(log, OS_LOG_TYPE_ERROR, "with newline\n");
        // The text marked private is expected in clear, and %% comes out as a single percent sign.
        os_log_with_type(OS_LOG_DEFAULT, OS_LOG_TYPE_FAULT, "%{private}s and 100%%", "secret");
    });
    // An entry reads domain, type name, colon, message. The second message ends in its own
    // newline, yet only one is expected in the output.
    EXPECT_EQ(written,
              "default Default: plain: 5\n"
              "com.vorn.test:loader Error: with newline\n"
              "default Fault: secret and 100%\n");
}

TEST(OsLog, CreatingTheSamePairGivesTheSameObject)
{
    os_log_t first = os_log_create("com.vorn.same", "cat");
    // Subsystem and category together form the key: a different category, or a null one, has to
    // give another object.
    EXPECT_EQ(os_log_create("com.vorn.same", "cat"), first);
    EXPECT_NE(os_log_create("com.vorn.same", "other"), first);
    EXPECT_NE(os_log_create("com.vorn.same", nullptr), first);
    EXPECT_NE(first, OS_LOG_DEFAULT);
}

TEST(OsLog, TypeNames)
{
    struct Case {
        os_log_type_t type;
        const char *name;
    } cases[] = {
        {OS_LOG_TYPE_DEFAULT, "Default"}, {OS_LOG_TYPE_INFO, "Info"}, {OS_LOG_TYPE_DEBUG, "Debug"},
        {OS_LOG_TYPE_ERROR, "Error"}, {OS_LOG_TYPE_FAULT, "Fault"}, {static_cast<os_log_type_t>(0x42), "Unknown"},
    };
    for (const Case &c : cases)
        EXPECT_STREQ(os_log_type_name(c.type), c.name);
}

TEST(OsLog, SinkCapturesAndDisabledTypesAreDropped)
{
    std::vector<Entry> entries;
    // Setting a sink returns the previous one, so null here also shows that no earlier test left
    // its own behind.
    EXPECT_EQ(vorn_os_log_set_sink(collect, &entries), nullptr);
    EXPECT_TRUE(os_log_type_enabled(OS_LOG_DEFAULT, OS_LOG_TYPE_DEBUG));
    vorn_os_log_set_type_enabled(OS_LOG_TYPE_DEBUG, false);
    EXPECT_FALSE(os_log_type_enabled(OS_LOG_DEFAULT, OS_LOG_TYPE_DEBUG));
    EXPECT_TRUE(os_log_type_enabled(OS_LOG_DEFAULT, OS_LOG_TYPE_INFO));

    os_log_with_type(OS_LOG_DEFAULT, OS_LOG_TYPE_DEBUG, "dropped");
    int object = 0;
    // A null half of the pair leaves its side of the colon empty, giving ":cat" here and "sub:"
    // below. The decorations take no argument, so the pointer goes to @ and 7 to u.
    os_log_with_type(os_log_create(nullptr, "cat"), OS_LOG_TYPE_INFO, "%{public}@x%{public}u", &object, 7u);
    os_log_with_type(os_log_create("sub", nullptr), OS_LOG_TYPE_ERROR, "%s", "e");
    // Turning the type back on lets "kept" through and leaves the switch on for later tests.
    vorn_os_log_set_type_enabled(OS_LOG_TYPE_DEBUG, true);
    os_log_with_type(OS_LOG_DEFAULT, OS_LOG_TYPE_DEBUG, "kept");
    // The sink goes before the ASSERT below, which returns from the test on failure and would
    // leave a pointer to a dead vector.
    EXPECT_EQ(vorn_os_log_set_sink(nullptr, nullptr), &collect);

    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].domain, ":cat");
    EXPECT_EQ(entries[0].type, OS_LOG_TYPE_INFO);
    char expected[64];
    snprintf(expected, sizeof(expected), "%px7", static_cast<void *>(&object));
    EXPECT_EQ(entries[0].message, expected) << "an object conversion prints the pointer";
    EXPECT_EQ(entries[1].domain, "sub:");
    EXPECT_EQ(entries[1].message, "e");
    EXPECT_EQ(entries[2].type, OS_LOG_TYPE_DEBUG);
    EXPECT_EQ(entries[2].message, "kept");
}

TEST(OsLog, UnclosedDecorationAndNullFormatAreHarmless)
{
    std::vector<Entry> entries;
    vorn_os_log_set_sink(collect, &entries);
    // Three calls but two entries: the null format yields none, while an unclosed decoration and a
    // lone trailing percent come through unchanged.
    os_log_with_type(OS_LOG_DEFAULT, OS_LOG_TYPE_DEFAULT, "%{public");
    os_log_with_type(OS_LOG_DEFAULT, OS_LOG_TYPE_DEFAULT, nullptr);
    os_log_with_type(OS_LOG_DEFAULT, OS_LOG_TYPE_DEFAULT, "trailing %");
    vorn_os_log_set_sink(nullptr, nullptr);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].message, "%{public");
    EXPECT_EQ(entries[1].message, "trailing %");
}

}  // namespace

// Display names: the parse table, printing that parses back, comparison flags, the version
// match, public key tokens, and names filled from assembled images.
#include <cstdio>
#include <unistd.h>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "eglib/glib.h"
#include "metadata/assembly/assembly-name.h"
#include "metadata/class/class-services.h"
#include "metadata/image/image-storage.h"
#include "metadata/image/image.h"
#include "metadata/assembly/assembly-test-support.h"
#include "utils/data/vorn-digest.h"
#include "utils/diagnostics/vorn-logger.h"

namespace {

// Checks how display names are parsed, printed, compared and matched, mostly through tables of
// cases that feed parameterised tests, and how the same name record is filled from image metadata.
// Text goes through the parser into a VornAssemblyName, whose fields are checked directly or
// passed to the printing and comparison functions. Records filled by a successful parse own memory
// and are released with vorn_assembly_name_free_internal or by the ParsedName helper. The trace
// test changes process-wide logging state and so runs in a child process, while the strict-check
// test puts its flag back itself.
struct ParseCase {
    const char *text;
    // When false, the remaining columns are placeholders that the test does not read.
    bool ok;
    const char *name;
    const char *culture; // nullptr: not given
    // Without a Version clause all four are 0. With one, parts left out are -1: 1.2 gives 1, 2,
    // -1, -1.
    int32_t major, minor, build, revision;
    // Lower-case hexadecimal, or empty when the name carries no token.
    const char *token;
    uint32_t flags;
    int32_t arch;
};

// Rows sit on the edges of the rules. A version needs two to four parts; 65535 is refused as major
// or minor but accepted as build or revision, where 65536 is the first refused value. Retargetable
// is accepted only beside version, culture and token. Unknown keys are ignored, yet a key without
// "=" is an error. In both accepted architecture rows the flags equal arch shifted left by four: 4
// gives 0x40 and 1 gives 0x10.
const ParseCase parse_cases[] = {
    {"Lib", true, "Lib", nullptr, 0, 0, 0, 0, "", 0, 0},
    {"Lib, Version=1.2", true, "Lib", nullptr, 1, 2, -1, -1, "", 0, 0},
    {"Lib, Version=1", false, nullptr, nullptr, 0, 0, 0, 0, "", 0, 0},
    {"Lib, Version=1.2.3.4.5", false, nullptr, nullptr, 0, 0, 0, 0, "", 0, 0},
    {"Lib, Version=65535.0", false, nullptr, nullptr, 0, 0, 0, 0, "", 0, 0},
    {"Lib, Version=1.65535", false, nullptr, nullptr, 0, 0, 0, 0, "", 0, 0},
    {"Lib, Version=1.2.65535.65535", true, "Lib", nullptr, 1, 2, 65535, 65535, "", 0, 0},
    {"Lib, Version=1.2.65536", false, nullptr, nullptr, 0, 0, 0, 0, "", 0, 0},
    {"Lib, Version=1.2.x", false, nullptr, nullptr, 0, 0, 0, 0, "", 0, 0},
    {"Lib, Version=", false, nullptr, nullptr, 0, 0, 0, 0, "", 0, 0},
    {"Lib, Version=1.0, Version=1.0", false, nullptr, nullptr, 0, 0, 0, 0, "", 0, 0},
    {"Lib,culture=NEUTRAL", true, "Lib", "", 0, 0, 0, 0, "", 0, 0},
    {"Lib, Culture=fr-FR", true, "Lib", "fr-FR", 0, 0, 0, 0, "", 0, 0},
    {"Lib, Culture=", false, nullptr, nullptr, 0, 0, 0, 0, "", 0, 0},
    {"Lib, PublicKeyToken=ABCDEF0123456789", true, "Lib", nullptr, 0, 0, 0, 0, "abcdef0123456789", 0, 0},
    {"Lib, PublicKeyToken=abc", false, nullptr, nullptr, 0, 0, 0, 0, "", 0, 0},
    {"Lib, PublicKeyToken=nullable", true, "Lib", nullptr, 0, 0, 0, 0, "", 0, 0},
    {"Lib, PublicKeyToken=null, PublicKey=null", false, nullptr, nullptr, 0, 0, 0, 0, "", 0, 0},
    {"Lib, PublicKey=00000000000000000400000000000000", true, "Lib", nullptr, 0, 0, 0, 0,
     VORN_FRAMEWORK_PUBLIC_KEY_TOKEN, 0, 0},
    {"Lib, PublicKey=x", false, nullptr, nullptr, 0, 0, 0, 0, "", 0, 0},
    {"Lib, PublicKey=0102", false, nullptr, nullptr, 0, 0, 0, 0, "", 0, 0},
    {"Lib, Retargetable=Yes", false, nullptr, nullptr, 0, 0, 0, 0, "", 0, 0},
    {"Lib, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null, Retargetable=yes", true, "Lib", "", 1, 0, 0, 0, "",
     0x0100, 0},
    {"Lib, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null, Retargetable=maybe", false, nullptr, nullptr, 0, 0, 0, 0, "", 0, 0},
    {"Lib, ProcessorArchitecture='amd64'", true, "Lib", nullptr, 0, 0, 0, 0, "", 0x40, 4},
    {"Lib, ProcessorArchitecture=\"MSIL\"", true, "Lib", nullptr, 0, 0, 0, 0, "", 0x10, 1},
    {"Lib, ProcessorArchitecture=ARM64", false, nullptr, nullptr, 0, 0, 0, 0, "", 0, 0},
    {"Lib, Foo=bar", true, "Lib", nullptr, 0, 0, 0, 0, "", 0, 0},
    {"Lib, =bar", true, "Lib", nullptr, 0, 0, 0, 0, "", 0, 0},
    {"Lib, Foo", false, nullptr, nullptr, 0, 0, 0, 0, "", 0, 0},
    {"a/b", false, nullptr, nullptr, 0, 0, 0, 0, "", 0, 0},
    {"C:lib", false, nullptr, nullptr, 0, 0, 0, 0, "", 0, 0},
    {"a\\b", false, nullptr, nullptr, 0, 0, 0, 0, "", 0, 0},
    {"", false, nullptr, nullptr, 0, 0, 0, 0, "", 0, 0},
    {"  , Version=1.0", false, nullptr, nullptr, 0, 0, 0, 0, "", 0, 0},
    {"'My Lib', Version=1.0.0.0", true, "My Lib", nullptr, 1, 0, 0, 0, "", 0, 0},
    {"\"Lib\", Culture='de'", true, "Lib", "de", 0, 0, 0, 0, "", 0, 0},
};

class NameParse : public ::testing::TestWithParam<ParseCase> {};

// A refused name ends the test early: its record is neither read nor freed.
TEST_P(NameParse, MatchesTable)
{
    const ParseCase &c = GetParam();
    VornAssemblyName aname;
    ASSERT_EQ(vorn_assembly_name_parse(c.text, &aname), c.ok) << c.text;
    if (!c.ok)
        return;
    EXPECT_STREQ(aname.name, c.name);
    // Null and empty differ here: null means no Culture clause, while the empty string is what
    // neutral parses to.
    if (c.culture)
        EXPECT_STREQ(aname.culture, c.culture);
    else
        EXPECT_EQ(aname.culture, nullptr);
    EXPECT_EQ(aname.major, c.major);
    EXPECT_EQ(aname.minor, c.minor);
    EXPECT_EQ(aname.build, c.build);
    EXPECT_EQ(aname.revision, c.revision);
    EXPECT_STREQ(aname.public_key_token, c.token);
    EXPECT_EQ(aname.flags, c.flags);
    EXPECT_EQ(aname.arch, c.arch);
    // The plain parse drops a full public key and keeps just the token computed from it.
    EXPECT_EQ(aname.public_key, nullptr);
    vorn_assembly_name_free_internal(&aname);
}

INSTANTIATE_TEST_SUITE_P(DisplayNames, NameParse, ::testing::ValuesIn(parse_cases));

TEST(AssemblyNameParse, FlagsReportVersionAndTokenEvenWhenTheParseFails)
{
    VornAssemblyName aname;
    // Both start true so that a false seen later must have been written by the parser.
    bool version = true, token = true;
    // The second Version stops the parse before the token is met.
    EXPECT_FALSE(vorn_assembly_name_parse_full("Lib, Version=1.0, Version=2.0, PublicKeyToken=abc", &aname, false,
                                               &version, &token));
    EXPECT_TRUE(version);
    EXPECT_FALSE(token);
    // A bad version fails only when the record is built, after every key was met.
    EXPECT_FALSE(vorn_assembly_name_parse_full("Lib, Version=1, PublicKeyToken=0123456789abcdef", &aname, false,
                                               &version, &token));
    EXPECT_TRUE(version);
    EXPECT_TRUE(token);
    // The token flag reports that the key was met, not that its value was good: "abc" is too
    // short, yet the flag is set.
    EXPECT_FALSE(vorn_assembly_name_parse_full("Lib, PublicKeyToken=abc", &aname, false, &version, &token));
    EXPECT_FALSE(version);
    EXPECT_TRUE(token);
    EXPECT_TRUE(vorn_assembly_name_parse_full("Lib", &aname, false, &version, &token));
    EXPECT_FALSE(version);
    EXPECT_FALSE(token);
    // Only the last call succeeded, so only its record is released.
    vorn_assembly_name_free_internal(&aname);
}

// A well-formed RSA public key blob: header 06 02 00 00, 4 bytes of algorithm id, "RSA1", a
// 1024-bit length, exponent and 128 bytes of modulus: 148 bytes in all.
std::string rsa_key_text(bool with_signature_header)
{
    // Two hexadecimal digits make one byte: 8 bytes of header and algorithm id, then 4 each for
    // magic, length and exponent give 20, and the 128 added below make 148.
    std::string blob = "0602000000240000" "52534131" "00040000" "01000100";
    // Filler for the modulus: the bytes alternate and only their number matters to these tests.
    for (int i = 0; i < 128; i++)
        blob += (i % 2) ? "a5" : "3c";
    // The prefix has 24 digits, or 12 bytes, so this form is 160 bytes long.
    if (with_signature_header)
        return "002400000480000094000000" + blob;
    return blob;
}

// Computes the expected token straight from the key bytes, without the display-name parser, so
// that parser results can be compared with it. The input needs an even number of hexadecimal
// digits; std::stoi throws on a pair that doesn't start with one.
std::string token_of_hex(const std::string &hex)
{
    std::string bytes;
    for (size_t i = 0; i < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    // Sixteen hexadecimal digits and the terminating NUL.
    char text[17];
    vorn_assembly_name_compute_token(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), text);
    return text;
}

TEST(AssemblyNameParse, PublicKeyGivesItsTokenAndIsKeptOnlyWhenAsked)
{
    // Runs for both forms, the bare blob and the one behind a signature header.
    for (bool header : {false, true}) {
        std::string key = rsa_key_text(header);
        std::string text = "Lib, PublicKeyToken=null";
        std::string with_key = "Lib, PublicKey=" + key;
        VornAssemblyName aname;
        // The third argument asks the parser to keep the key as well as its token.
        ASSERT_TRUE(vorn_assembly_name_parse_full(with_key.c_str(), &aname, true, nullptr, nullptr));
        EXPECT_EQ(std::string(aname.public_key_token), token_of_hex(key));
        ASSERT_NE(aname.public_key, nullptr);
        // 148 or 160 bytes need a two-byte compressed length prefix.
        EXPECT_EQ(aname.public_key[0], 0x80);
        // In a two-byte prefix the first byte is 0x80 plus the high bits of the length. 148 (0x94)
        // and 160 (0xa0) both fit in the second byte, so the first is exactly 0x80.
        EXPECT_EQ(aname.public_key[1], key.size() / 2);
        vorn_assembly_name_free_internal(&aname);

        ASSERT_TRUE(vorn_assembly_name_parse(with_key.c_str(), &aname));
        EXPECT_EQ(aname.public_key, nullptr);
        // The token covers the whole key as written, signature header included, and is the same
        // whether or not the key is kept.
        EXPECT_EQ(std::string(aname.public_key_token), token_of_hex(key));
        vorn_assembly_name_free_internal(&aname);
    }
}

TEST(AssemblyNameParse, MalformedPublicKeysAreRefused)
{
    std::string good = rsa_key_text(false);
    // Positions count hexadecimal digits, two to a byte: the magic is digits 16 to 23 and the bit
    // length digits 24 to 31. The changed length reads 2048 bits, which needs 256 bytes of modulus
    // where only 128 follow.
    const std::string bad_keys[] = {
        "07" + good.substr(2),                               // not a public key blob
        good.substr(0, 8) + "ffffffff" + good.substr(16),    // magic still checked: this changes the algorithm id only
        good.substr(0, 16) + "52534132" + good.substr(24),   // wrong magic
        good.substr(0, 24) + "00080000" + good.substr(32),   // bit length does not fit the size
        good.substr(0, 30),                                  // too short
        "00" + good.substr(2, 22) + "07" + good.substr(26),  // header not followed by a blob
        good + "0",                                          // odd length
        good.substr(0, 40) + "zz" + good.substr(42),         // not hexadecimal
    };
    // Successes are counted across the list, so adding a key that parses means raising the
    // expected count below.
    int accepted = 0;
    for (const std::string &key : bad_keys) {
        std::string text = "Lib, PublicKey=" + key;
        VornAssemblyName aname;
        if (vorn_assembly_name_parse(text.c_str(), &aname)) {
            accepted++;
            // Only a successful parse leaves a record to release.
            vorn_assembly_name_free_internal(&aname);
        }
    }
    // Only the second entry, which changes bytes the blob check ignores, is a valid key.
    EXPECT_EQ(accepted, 1);
}

// Ties two separate constants together: the token is recomputed from the key text, so changing one
// without the other fails here.
TEST(AssemblyNameParse, FrameworkTokenIsTheTokenOfTheStandardKey)
{
    EXPECT_EQ(token_of_hex(VORN_ECMA_STANDARD_PUBLIC_KEY_TEXT), VORN_FRAMEWORK_PUBLIC_KEY_TOKEN);
}

// ---- printing ----

struct PrintCase {
    const char *text;
    // The exact text expected, with the defaults the printer fills in for clauses that were not
    // given.
    const char *printed;
};

// The printer writes as many version parts as the record has, so 1.2 stays 1.2. A missing culture
// prints as neutral, and a name with a leading space is put in double quotes, whichever quotes the
// input used.
const PrintCase print_cases[] = {
    {"Lib", "Lib, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null"},
    {"Lib, Version=1.2", "Lib, Version=1.2, Culture=neutral, PublicKeyToken=null"},
    {"Lib, Version=1.2.3", "Lib, Version=1.2.3, Culture=neutral, PublicKeyToken=null"},
    {"Lib, Version=1.2.3.4, Culture=fr, PublicKeyToken=0123456789ABCDEF",
     "Lib, Version=1.2.3.4, Culture=fr, PublicKeyToken=0123456789abcdef"},
    {"Lib, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null, Retargetable=yes",
     "Lib, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null, Retargetable=Yes"},
    {"' Lib', Version=1.0.0.0", "\" Lib\", Version=1.0.0.0, Culture=neutral, PublicKeyToken=null"},
};

class NamePrint : public ::testing::TestWithParam<PrintCase> {};

// The printed text need not equal the input, but parsing it must give an equivalent record.
TEST_P(NamePrint, PrintsAndParsesBack)
{
    const PrintCase &c = GetParam();
    VornAssemblyName aname, again;
    ASSERT_TRUE(vorn_assembly_name_parse(c.text, &aname));
    char *printed = vorn_stringify_assembly_name(&aname);
    EXPECT_STREQ(printed, c.printed);
    ASSERT_TRUE(vorn_assembly_name_parse(printed, &again)) << printed;
    // For plain "Lib" the first record has a null culture and the second an empty one, because
    // neutral was printed; the comparison has to take them as equal.
    EXPECT_TRUE(vorn_assembly_names_equal_flags(&aname, &again, 0));
    // Compared one by one because the name comparison is lenient, for instance when one side has
    // no version, and could hide a part lost in printing.
    EXPECT_EQ(again.build, aname.build);
    EXPECT_EQ(again.revision, aname.revision);
    EXPECT_EQ(again.flags, aname.flags);
    vorneg_g_free(printed);
    vorn_assembly_name_free_internal(&aname);
    vorn_assembly_name_free_internal(&again);
}

INSTANTIATE_TEST_SUITE_P(DisplayNames, NamePrint, ::testing::ValuesIn(print_cases));

TEST(AssemblyNamePrint, DisplaySwitchesDropTheirClauses)
{
    assembly_test::ParsedName n("Lib, Version=1.2.3.4, Culture=fr, PublicKeyToken=0123456789abcdef");
    // The switches live in the record itself, so they change what is printed while the version and
    // token stay stored. Culture is still printed here, which shows that each clause is dropped on
    // its own.
    n.aname.without_version = 1;
    n.aname.without_public_key_token = 1;
    char *printed = vorn_stringify_assembly_name(&n.aname);
    EXPECT_STREQ(printed, "Lib, Culture=fr");
    vorneg_g_free(printed);
    n.aname.without_culture = 1;
    printed = vorn_stringify_assembly_name(&n.aname);
    EXPECT_STREQ(printed, "Lib");
    vorneg_g_free(printed);
}

// ---- comparison ----

struct CompareCase {
    const char *left;
    const char *right;
    // Each flag relaxes one part of the comparison; 0 is the strictest form.
    uint32_t flags;
    bool equal;
};

// A part missing on one side matches whatever the other has: no culture, no token, or the all-zero
// version of a plain name. Version 1.2 is not missing, though: its build is -1, which differs from
// the 0 in 1.2.0.0. Differing cultures stay unequal even with flags 7.
const CompareCase compare_cases[] = {
    {"Lib", "Lib", 0, true},
    {"Lib", "lib", 0, false},
    {"Lib", "lib", VORN_ANAME_COMPARE_NO_CASE, true},
    {"Lib, Culture=fr", "Lib, Culture=de", 7, false},
    {"Lib", "Lib, Culture=de", 0, true},
    {"Lib, Version=1.0.0.0", "Lib, Version=2.0.0.0", 0, false},
    {"Lib, Version=1.0.0.0", "Lib, Version=2.0.0.0", VORN_ANAME_COMPARE_NO_VERSION, true},
    {"Lib, Version=1.0.0.0", "Lib", 0, true},
    {"Lib, Version=1.2", "Lib, Version=1.2.0.0", 0, false},
    {"Lib, PublicKeyToken=0123456789abcdef", "Lib, PublicKeyToken=0123456789ABCDEE", 0, false},
    {"Lib, PublicKeyToken=0123456789abcdef", "Lib, PublicKeyToken=0123456789ABCDEF", 0, true},
    {"Lib, PublicKeyToken=0123456789abcdef", "Lib, PublicKeyToken=0123456789ABCDEE", VORN_ANAME_COMPARE_NO_TOKEN,
     true},
    {"Lib, PublicKeyToken=0123456789abcdef", "Lib", 0, true},
};

class NameCompare : public ::testing::TestWithParam<CompareCase> {};

TEST_P(NameCompare, FollowsFlags)
{
    const CompareCase &c = GetParam();
    assembly_test::ParsedName l(c.left), r(c.right);
    EXPECT_EQ(vorn_assembly_names_equal_flags(&l.aname, &r.aname, c.flags), c.equal) << c.left << " vs " << c.right;
    // Swapping the sides must not change the answer, so a row needs listing in one order only.
    EXPECT_EQ(vorn_assembly_names_equal_flags(&r.aname, &l.aname, c.flags), c.equal);
}

INSTANTIATE_TEST_SUITE_P(DisplayNames, NameCompare, ::testing::ValuesIn(compare_cases));

TEST(AssemblyNameCompare, NullNameNeverEqualAndNullRecordIsFatal)
{
    VornAssemblyName empty;
    memset(&empty, 0, sizeof(empty));
    assembly_test::ParsedName lib("Lib");
    EXPECT_FALSE(vorn_assembly_names_equal_flags(&empty, &lib.aname, 7));
    // Even the same record on both sides is unequal when its name is null.
    EXPECT_FALSE(vorn_assembly_names_equal_flags(&empty, &empty, 7));
    // The death test runs the call in a child process, so the abort does not end the runner.
    EXPECT_DEATH(vorn_assembly_names_equal_flags(nullptr, &lib.aname, 0), "");
}

// One pair for the version match, which has a direction: the candidate may be newer than the
// wanted name but not older.
struct MatchCase {
    const char *wanted;
    const char *candidate;
    bool match;
};

const MatchCase match_cases[] = {
    {"Lib, Version=1.2.3.4", "Lib, Version=1.2.4.0", true},
    {"Lib, Version=1.2.3.4", "Lib, Version=1.2.3.3", false},
    {"Lib, Version=1.2.3.4", "Lib, Version=1.2.3.4", true},
    {"Lib, Version=1.2", "Lib, Version=1.2.0.0", true},
    {"Lib, Version=2.0.0.0", "Lib, Version=1.9.9.9", false},
    {"Lib", "Lib, Version=3.0.0.0, Culture=fr", true},
    {"Lib, PublicKeyToken=0123456789abcdef", "Lib, PublicKeyToken=fedcba9876543210", true},
    {"Lib", "Other", false},
};

class NameMatch : public ::testing::TestWithParam<MatchCase> {};

TEST_P(NameMatch, CandidateVersionNotLower)
{
    const MatchCase &c = GetParam();
    // The wanted name goes first in the call; swapping the two would turn the newer-version row
    // into a mismatch.
    assembly_test::ParsedName wanted(c.wanted), candidate(c.candidate);
    EXPECT_EQ(vorn_assembly_check_name_match(&wanted.aname, &candidate.aname), c.match)
        << c.wanted << " / " << c.candidate;
}

INSTANTIATE_TEST_SUITE_P(DisplayNames, NameMatch, ::testing::ValuesIn(match_cases));

// Points at the local vector of report_match_traces, so it is valid only while that function runs.
// The trace handler is registered with null user data and finds its target here.
std::vector<std::string> *traced_lines;

void note_trace(const char *, const char *, const char *message, int32_t, void *)
{
    traced_lines->push_back(message);
}

// Counts whole-line matches; a line that merely contains the text is not counted.
int count_of(const std::vector<std::string> &lines, const std::string &text)
{
    int seen = 0;
    for (const std::string &line : lines)
        seen += line == text;
    return seen;
}

// Runs the matches with the "asm" category traced at debug level and reports on stderr what
// was answered and traced.
void report_match_traces()
{
    std::vector<std::string> lines;
    // Set before the handler is registered, since the handler writes through this pointer without
    // checking it.
    traced_lines = &lines;
    vorn_trace_init();
    vorn_trace_set_mask_string("asm");
    __atomic_store_n(&vorn_internal_current_level, static_cast<int32_t>(G_LOG_LEVEL_DEBUG), __ATOMIC_RELAXED);
    vorn_trace_set_log_handler(note_trace, nullptr);
    assembly_test::ParsedName wanted("Lib, Version=1.2.3.4");
    assembly_test::ParsedName newer("Lib, Version=1.2.4.0");
    assembly_test::ParsedName older("Lib, Version=1.2.3.3");
    // The first call should match and the second should not, which leaves one line of each kind to
    // count.
    bool answers = vorn_assembly_check_name_match(&wanted.aname, &newer.aname) &&
                   !vorn_assembly_check_name_match(&wanted.aname, &older.aname);
    int matched = count_of(lines, "Predicate: candidate and wanted names match, returning TRUE");
    int refused = count_of(lines, "Predicate: candidate and wanted names don't match, returning FALSE");
    // Emptied after counting so that the predicate's own three lines can be checked by position.
    lines.clear();
    assembly_test::ParsedName core("System.Private.CoreLib");
    answers = answers && vorn_assembly_candidate_predicate_sn_same_name(vorn_get_corlib()->assembly, &core.aname);
    bool named = lines.size() == 3 &&
                 lines[0] == "Predicate: wanted = System.Private.CoreLib, Version=0.0.0.0, Culture=neutral, "
                             "PublicKeyToken=null" &&
                 lines[1].rfind("Predicate: candidate = System.Private.CoreLib, Version=", 0) == 0 &&
                 lines[2] == "Predicate: candidate and wanted names match, returning TRUE";
    // Written to stderr because EXPECT_EXIT matches its pattern against what the child wrote
    // there.
    fprintf(stderr, "answers %d matched %d refused %d named %d\n", answers, matched, refused, named);
}

// The match says its answer in the "asm" category; the predicate form first names both sides.
// Runs in a child process: the trace level, mask and sink are process-wide.
TEST(AssemblyNameMatchTrace, MatchAndPredicateTraceTheirAnswers)
{
    // Called before the child is made, as the report needs a started engine for vorn_get_corlib.
    assembly_test::prepare();
    // The _exit(0) supplies the expected exit code and keeps the child from returning into the
    // runner, so the real verdict is the text pattern.
    EXPECT_EXIT((report_match_traces(), _exit(0)), ::testing::ExitedWithCode(0),
                "answers 1 matched 1 refused 1 named 1");
}

TEST(AssemblyNameTokens, ComparedCaseInsensitivelyOnSixteenCharacters)
{
    // The trailing XX lies beyond the sixteenth character and must be ignored.
    EXPECT_TRUE(vorn_public_tokens_are_equal("0123456789ABCDEF", "0123456789abcdefXX"));
    // The tokens differ only in the sixteenth character, so a comparison that stopped one short
    // would fail here.
    EXPECT_FALSE(vorn_public_tokens_are_equal("0123456789abcdee", "0123456789abcdef"));
}

// Off before start-up: checked by the start-up child of SearchPathStartUp.
TEST(AssemblyNameStrictCheck, StoresTheFlag)
{
    // The host turns the check on at start-up.
    EXPECT_TRUE(vorn_loader_get_strict_assembly_name_check());
    vorn_loader_set_strict_assembly_name_check(false);
    EXPECT_FALSE(vorn_loader_get_strict_assembly_name_check());
    // The flag is process-wide, so the test must end with it on, as later tests in the same
    // process expect.
    vorn_loader_set_strict_assembly_name_check(true);
    EXPECT_TRUE(vorn_loader_get_strict_assembly_name_check());
}

TEST(AssemblyNameItems, FreeItemReleasesACopiedName)
{
    assembly_test::prepare();
    // Allocated on the heap because the item function takes over the whole record, not just its
    // strings; nothing else here frees it.
    auto *aname = static_cast<VornAssemblyName *>(vorneg_malloc0(sizeof(VornAssemblyName)));
    ASSERT_TRUE(vorn_assembly_name_parse("Lib, Culture=fr", aname));
    free_assembly_name_item(aname, nullptr); // leaks show under the sanitizer build
    VornAssemblyName copy = assembly_test::parsed("Lib");
    EXPECT_STREQ(vorn_assembly_name_get_name(&copy), "Lib");
    EXPECT_EQ(vorn_assembly_name_get_culture(&copy), nullptr);
    // This record is on the stack, so only what it holds is released.
    vorn_assembly_name_free_internal(&copy);
}

// ---- names from assembled images ----

class ImageNames : public ::testing::Test {
protected:
    void SetUp() override { assembly_test::prepare(); }

    // The caller owns the returned image and closes it. The check is non-fatal because ASSERT
    // macros can't be used in a function that returns a value, so callers assert on the result
    // themselves.
    VornImage *open(const std::string &relative)
    {
        VornImageOpenStatus status;
        VornImage *image = vorn_image_open_a_lot(vorn_alc_get_default(), assembly_test::fixture(relative).c_str(),
                                                 &status, nullptr);
        EXPECT_NE(image, nullptr) << relative;
        return image;
    }
};

TEST_F(ImageNames, AssemblyRowGivesNameVersionKeyAndArchitecture)
{
    VornImage *image = open("app/App.exe");
    ASSERT_NE(image, nullptr);
    VornAssemblyName aname;
    memset(&aname, 0, sizeof(aname));
    // With false the record borrows its strings and key from the image, so it is not freed and
    // must not be used once the image is closed.
    ASSERT_TRUE(vorn_assembly_fill_assembly_name_full(image, &aname, false));
    EXPECT_STREQ(aname.name, "App");
    // A name read from an assembly row gives an empty culture, not null, when it is neutral.
    EXPECT_STREQ(aname.culture, "");
    EXPECT_EQ(aname.major, 2);
    EXPECT_EQ(aname.minor, 5);
    EXPECT_EQ(aname.build, 0);
    EXPECT_EQ(aname.revision, 1);
    EXPECT_EQ(aname.arch, VORN_PROCESSOR_ARCHITECTURE_AMD64);
    // These are 48 digits, or 24 bytes. This is shorter than a key the display-name parser
    // accepts, but here the token is simply computed over the stored bytes.
    const std::string key = "0024000004800000940000000602000000240000" "52534131";
    EXPECT_EQ(std::string(aname.public_key_token), token_of_hex(key));
    ASSERT_NE(aname.public_key, nullptr);
    // 24 is below 128, so the length prefix takes one byte and the key starts at index 1.
    EXPECT_EQ(aname.public_key[0], key.size() / 2);
    EXPECT_EQ(aname.public_key[1], 0x00);

    VornAssemblyName copied;
    memset(&copied, 0, sizeof(copied));
    ASSERT_TRUE(vorn_assembly_fill_assembly_name_full(image, &copied, true));
    // With true the record has its own copies, shown by the different pointer, and has to be
    // freed.
    EXPECT_NE(copied.name, aname.name);
    EXPECT_STREQ(copied.name, "App");
    // Compares 25 bytes: the one-byte prefix and the 24 bytes of key.
    EXPECT_EQ(memcmp(copied.public_key, aname.public_key, key.size() / 2 + 1), 0);
    vorn_assembly_name_free_internal(&copied);
    vorn_image_close(image);
}

// The file opens as an image even without a manifest; only the request for an assembly name fails.
TEST_F(ImageNames, ModuleWithoutAssemblyRowHasNoName)
{
    VornImage *image = open("other/Loose.dll");
    ASSERT_NE(image, nullptr);
    VornAssemblyName aname;
    memset(&aname, 0, sizeof(aname));
    EXPECT_FALSE(vorn_assembly_fill_assembly_name_full(image, &aname, false));
    vorn_image_close(image);
}

TEST_F(ImageNames, AssemblyRefRowsGiveNamesAndTokens)
{
    VornImage *image = open("app/App.exe");
    ASSERT_NE(image, nullptr);
    VornAssemblyName refs[4];
    VornError error;
    for (int i = 0; i < 4; i++) {
        // The error record is initialised anew before each call that may write to it.
        error_init(&error);
        memset(&refs[i], 0, sizeof(refs[i]));
        ASSERT_TRUE(vorn_assembly_get_assemblyref_checked(image, i, &refs[i], &error)) << i;
    }
    EXPECT_STREQ(refs[0].name, "System.Private.CoreLib");
    EXPECT_STREQ(refs[0].public_key_token, "");
    EXPECT_STREQ(refs[1].name, "MissingLib");
    EXPECT_EQ(refs[1].major, 1);
    EXPECT_EQ(refs[1].revision, 4);
    EXPECT_STREQ(refs[1].public_key_token, "0123456789abcdef");
    // The reader returns the name as stored, path parts included; refusing such a name is left to
    // the loader.
    EXPECT_STREQ(refs[2].name, "../Escape");
    EXPECT_STREQ(refs[3].name, "ChainA");
    char *printed = vorn_stringify_assembly_name(&refs[1]);
    EXPECT_STREQ(printed, "MissingLib, Version=1.2.3.4, Culture=neutral, PublicKeyToken=0123456789abcdef");
    vorneg_g_free(printed);

    error_init(&error);
    VornAssemblyName beyond;
    // Rows count from 0, so index 4 is the first one past the four references. It must fail with
    // an error, not read beyond the table.
    EXPECT_FALSE(vorn_assembly_get_assemblyref_checked(image, 4, &beyond, &error));
    EXPECT_EQ(vorn_error_get_error_code(&error), VORN_ERROR_BAD_IMAGE);
    // The failed call left a filled error record, which is released here; the successful calls
    // above left nothing to clean up.
    vorn_error_cleanup(&error);
    vorn_image_close(image);
}

} // namespace

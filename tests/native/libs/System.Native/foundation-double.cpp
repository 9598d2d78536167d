// The recording Foundation double: the stand-in's entries, installed as the Foundation table
// before main, so the library under test finds them present.
#include "foundation-double.h"

#include "platform/foundation.h"

#include <cstdlib>
#include <cstring>

namespace {

// Plays the part of Foundation for the tests: each entry of the call table updates or reads one
// shared record, which tests set up and inspect through foundation_double(). Objects are heap
// records handed out as untyped pointers; the creating entries allocate them, and release or drain
// deletes them. The table is installed by a static initialiser at the end, after this record has
// been constructed. Nothing is locked, so calls are expected from one thread at a time.
FoundationDouble state;

// One type serves strings and pools alike, so the entries can cast an untyped pointer back without
// asking what it is.
struct FakeObject {
    enum Kind { Text, MutableText, Pool } kind;
    std::string utf8;
};

// Expects a code point up to 0x10FFFF that is not a surrogate; the converter below ensures this.
// For example 0x20AC takes the three-byte branch and becomes E2 82 AC.
void append_utf8(std::string &out, uint32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// UTF-16LE to UTF-8; false for an odd length or an unpaired surrogate, as Foundation refuses.
bool utf16le_to_utf8(const uint8_t *bytes, uint64_t length, std::string &out)
{
    if (length % 2)
        return false;
    for (uint64_t i = 0; i < length; i += 2) {
        // Built byte by byte, so the result does not depend on the host's byte order or on
        // alignment.
        uint32_t unit = bytes[i] | (bytes[i + 1] << 8);
        if (unit >= 0xD800 && unit < 0xDC00) {
            // A high surrogate needs two more bytes. With length 2 and i at 0, 3 >= 2 holds and
            // the text is refused before reading past its end.
            if (i + 3 >= length)
                return false;
            uint32_t low = bytes[i + 2] | (bytes[i + 3] << 8);
            if (low < 0xDC00 || low >= 0xE000)
                return false;
            // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            append_utf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
            // Steps over the low half; the loop's own increment then moves past the high one.
            i += 2;
        } else if (unit >= 0xDC00 && unit < 0xE000) {
            return false;
        } else {
            append_utf8(out, unit);
        }
    }
    return true;
}

} // namespace

FoundationDouble &foundation_double()
{
    return state;
}

void foundation_double_reset()
{
    // Assigns into the same object, so references obtained earlier stay valid and see the cleared
    // values.
    state = FoundationDouble{};
}

namespace {

int NSThread_isMultiThreaded(void)
{
    return state.multithreaded ? 1 : 0;
}

void *NSMutableString_new(void)
{
    ++state.strings_made;
    return new FakeObject{FakeObject::MutableText, {}};
}

void NSThread_detachNewThreadSelector_appendString_toTarget_withEmptyString(void *target)
{
    // No thread is started: the append happens at once and the flag flips, so the next query
    // reports multi-threaded mode.
    static_cast<FakeObject *>(target)->utf8 += "";
    ++state.detached_threads;
    state.multithreaded = true;
}

void NSObject_release(void *object)
{
    ++state.objects_released;
    delete static_cast<FakeObject *>(object);
}

void *NSAutoreleasePool_alloc_init(void)
{
    ++state.pools_made;
    return new FakeObject{FakeObject::Pool, {}};
}

void NSAutoreleasePool_drain(void *pool)
{
    ++state.pools_drained;
    delete static_cast<FakeObject *>(pool);
}

void *NSString_alloc_initWithBytes_length_encoding(const void *bytes, uint64_t length, uint64_t encoding)
{
    std::string text;
    if (encoding != NSUTF16LittleEndianStringEncoding || !utf16le_to_utf8(static_cast<const uint8_t *>(bytes), length, text))
        return nullptr;
    // Counted only once the conversion has succeeded, which lets tests compare strings made with
    // objects released.
    ++state.strings_made;
    return new FakeObject{FakeObject::Text, text};
}

const char *NSString_UTF8String(void *string)
{
    // The pointer is borrowed from the object and ends with its release.
    return static_cast<FakeObject *>(string)->utf8.c_str();
}

void NSLog_object(void *object)
{
    state.whole_lines.push_back(static_cast<FakeObject *>(object)->utf8);
}

void NSLog_utf8_length(int length, const char *text)
{
    // The text is taken by length, as a piece of a longer message has no terminator of its own.
    state.piece_lines.emplace_back(text, static_cast<size_t>(length));
}

char *NSTemporaryDirectory_UTF8String(void)
{
    // Returns a fresh heap copy that the caller frees, or null when the test has set no value.
    return state.temporary_directory ? strdup(state.temporary_directory) : nullptr;
}

char *NSDictionary_dictionaryWithContentsOfFile_objectForKey_UTF8String(const char *path, const char *key)
{
    // The question is recorded even when there is no answer, so tests can check the path and key
    // in either case.
    state.plist_path_asked = path;
    state.plist_key_asked = key;
    return state.plist_value ? strdup(state.plist_value) : nullptr;
}

const VornFoundationCalls double_calls = {
    .NSThread_isMultiThreaded = NSThread_isMultiThreaded,
    .NSMutableString_new = NSMutableString_new,
    .NSThread_detachNewThreadSelector_appendString_toTarget_withEmptyString = NSThread_detachNewThreadSelector_appendString_toTarget_withEmptyString,
    .NSObject_release = NSObject_release,
    .NSAutoreleasePool_alloc_init = NSAutoreleasePool_alloc_init,
    .NSAutoreleasePool_drain = NSAutoreleasePool_drain,
    .NSString_alloc_initWithBytes_length_encoding = NSString_alloc_initWithBytes_length_encoding,
    .NSString_UTF8String = NSString_UTF8String,
    .NSLog_object = NSLog_object,
    .NSLog_utf8_length = NSLog_utf8_length,
    .NSTemporaryDirectory_UTF8String = NSTemporaryDirectory_UTF8String,
    .NSDictionary_dictionaryWithContentsOfFile_objectForKey_UTF8String = NSDictionary_dictionaryWithContentsOfFile_objectForKey_UTF8String,
};

// Installed before main: the library reads the table from its first call on.
[[maybe_unused]] const bool double_calls_installed = (vorn_foundation_install_calls(&double_calls), true);

} // namespace

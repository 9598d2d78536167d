/* The native side of the platform-invoke programs: functions with the argument shapes the
 * marshalling tests need (arguments past the registers, strings in both encodings, arrays,
 * structures by value and by reference, out pointers, errno), and callers of managed callbacks
 * (from the calling thread and from several native threads at once). Built as
 * libpinvoke-fixture.so beside the programs, where platform invoke finds it by probing. */
#include <errno.h>
#include <stddef.h>
#include <pthread.h>
#include <sched.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#define EXPORT __attribute__((visibility("default")))

EXPORT int32_t fixture_add(int32_t a, int32_t b) { return a + b; }

EXPORT void fixture_empty(void) {}

/* Eight integers and ten doubles: the last two of each travel on the stack. */
EXPORT double fixture_mixed(int64_t a1, int64_t a2, int64_t a3, int64_t a4, int64_t a5, int64_t a6, int64_t a7,
                            int64_t a8, double d1, double d2, double d3, double d4, double d5, double d6, double d7,
                            double d8, double d9, double d10)
{
    return (double)(a1 + 2 * a2 + 3 * a3 + 4 * a4 + 5 * a5 + 6 * a6 + 7 * a7 + 8 * a8) + d1 + 2 * d2 + 3 * d3 +
           4 * d4 + 5 * d5 + 6 * d6 + 7 * d7 + 8 * d8 + 9 * d9 + 10 * d10;
}

/* The byte count of a UTF-8 text, -1 unless it is "héllo". */
EXPORT int32_t fixture_utf8_hello(const char *text)
{
    return text && strcmp(text, "h\xc3\xa9llo") == 0 ? (int32_t)strlen(text) : -1;
}

EXPORT intptr_t fixture_identity(const void *p) { return (intptr_t)p; }

EXPORT int32_t fixture_is_null(const void *p) { return p == NULL; }

/* A heap string the caller owns. */
EXPORT char *fixture_make_string(void) { return strdup("made in C"); }

EXPORT void fixture_out_string(char **out) { *out = strdup("out text"); }

EXPORT void fixture_squares(int32_t *values, int32_t count)
{
    for (int32_t i = 0; i < count; i++)
        values[i] = i * i;
}

/* The strings before the NULL entry, -1 when one is NULL too early. */
EXPORT int32_t fixture_count_strings(char **strings, int32_t expected)
{
    int32_t n = 0;
    while (strings[n])
        n++;
    return n == expected ? n : -1;
}

struct Pair16 {
    int64_t a, b;
};
struct Triple24 {
    int64_t a, b, c;
};
struct ByteInt {
    uint8_t b;
    int32_t i;
};
struct Named {
    int32_t id;
    char *name;
};

EXPORT int64_t fixture_pair16(struct Pair16 p) { return p.a * 10 + p.b; }
EXPORT int64_t fixture_triple24(struct Triple24 t) { return t.a * 100 + t.b * 10 + t.c; }
/* The int of {byte, int} sits at offset 4. */
EXPORT int32_t fixture_byte_int(struct ByteInt s) { return s.b * 1000 + s.i; }
EXPORT int32_t fixture_byte_int_offset(void) { return (int32_t)offsetof(struct ByteInt, i); }

/* Eight managed booleans in their native form: four-byte integers (32 bytes for 8 managed). The
 * result packs both arguments' bits and the middle value, so a copy that spills into a
 * neighbour shows. */
struct Bools8 {
    int32_t v[8];
};
static int32_t bool_bits(const struct Bools8 *s)
{
    int32_t bits = 0;
    for (int i = 0; i < 8; i++)
        bits |= (s->v[i] == 1) << i;
    return bits;
}
EXPORT int32_t fixture_bools8(struct Bools8 s, int32_t middle, struct Bools8 t)
{
    return (bool_bits(&s) << 16) | (bool_bits(&t) << 8) | (middle & 0xff);
}

/* Five managed booleans as they are in managed memory (one byte each): how a structure crosses
 * when its assembly turned runtime marshalling off. Bit i of the bits is byte i. */
struct Bytes5 {
    uint8_t v[5];
};
static int32_t byte_bits(struct Bytes5 s)
{
    int32_t bits = 0;
    for (int i = 0; i < 5; i++)
        bits |= (s.v[i] == 1) << i;
    return bits;
}
EXPORT int32_t fixture_bytes5(struct Bytes5 s, int32_t after) { return byte_bits(s) | (after << 8); }
EXPORT struct Bytes5 fixture_make_bytes5(int32_t bits)
{
    struct Bytes5 s;
    for (int i = 0; i < 5; i++)
        s.v[i] = (uint8_t)((bits >> i) & 1);
    return s;
}
typedef int32_t (*Bytes5Callback)(struct Bytes5, int32_t);
EXPORT int32_t fixture_call_bytes5(Bytes5Callback callback, int32_t bits, int32_t after)
{
    return callback(fixture_make_bytes5(bits), after);
}
typedef struct Bytes5 (*MakeBytes5Callback)(int32_t);
EXPORT int32_t fixture_call_make_bytes5(MakeBytes5Callback callback, int32_t bits) { return byte_bits(callback(bits)); }

EXPORT int32_t fixture_named(struct Named *n)
{
    int32_t result = n->id * 100 + (int32_t)strlen(n->name);
    n->id = 77;
    return result;
}

EXPORT struct Pair16 fixture_make_pair16(int64_t a)
{
    struct Pair16 p = {a, a * 2};
    return p;
}

EXPORT struct Triple24 fixture_make_triple24(int64_t a)
{
    struct Triple24 t = {a, a + 1, a + 2};
    return t;
}

/* A boolean is a 4-byte int: any non-zero bit in it is true. */
EXPORT int32_t fixture_bool_in(int32_t b) { return b; }
EXPORT int32_t fixture_bool_wide(void) { return 0x100; }

/* Fills a UTF-16 builder buffer with count 'w' units and a terminator. */
EXPORT void fixture_fill_wide(uint16_t *buffer, int32_t count)
{
    for (int32_t i = 0; i < count; i++)
        buffer[i] = 'w';
    buffer[count] = 0;
}

EXPORT int32_t fixture_read_int(const int32_t *p) { return *p; }
EXPORT int32_t fixture_strlen(const char *s) { return s ? (int32_t)strlen(s) : -1; }

EXPORT int32_t fixture_set_errno(int32_t value)
{
    errno = value;
    return -1;
}

EXPORT intptr_t fixture_call_with_handle(intptr_t handle, void (*callback)(void))
{
    callback();
    return handle;
}

typedef char *(*StringCallback)(const char *);

/* The callback's result for the text (the caller frees it). */
EXPORT char *fixture_call_string(StringCallback callback, const char *text) { return callback(text); }

typedef int32_t (*IntCallback)(int32_t);

EXPORT int32_t fixture_call_int(IntCallback callback, int32_t value) { return callback(value); }

/* Calls the callback, keeps the pointer, calls it again after the callback had the chance to
 * collect. */
EXPORT int32_t fixture_call_twice(IntCallback callback)
{
    int32_t first = callback(1);
    return first * 10 + callback(2);
}

struct ThreadWork {
    IntCallback callback;
    int32_t count;
    int64_t sum;
};

static void *run_callbacks(void *arg)
{
    struct ThreadWork *work = arg;
    for (int32_t i = 0; i < work->count; i++)
        work->sum += work->callback(i);
    return NULL;
}

/* threads native threads each call the callback count times; the sum of the results, -1 when a
 * thread could not be made. */
EXPORT int64_t fixture_threads(IntCallback callback, int32_t threads, int32_t count)
{
    enum { MAX_THREADS = 16 };
    pthread_t ids[MAX_THREADS];
    struct ThreadWork work[MAX_THREADS];
    if (threads > MAX_THREADS)
        return -1;
    int32_t started = 0;
    for (; started < threads; started++) {
        work[started] = (struct ThreadWork){callback, count, 0};
        if (pthread_create(&ids[started], NULL, run_callbacks, &work[started]) != 0)
            break;
    }
    int64_t sum = started == threads ? 0 : -1;
    for (int32_t i = 0; i < started; i++) {
        pthread_join(ids[i], NULL);
        if (sum >= 0)
            sum += work[i].sum;
    }
    return sum;
}

/* Gives the processor up `rounds` times, so that other threads (a collecting one) run while the
 * caller is in native code. */
EXPORT int32_t fixture_yield(int32_t rounds)
{
    for (int32_t i = 0; i < rounds; i++)
        sched_yield();
    return rounds;
}

/* Arrays handed to managed callbacks: counted by a parameter, by a constant, strings, a buffer
 * the callback fills, and no array at all. */
typedef int32_t (*IntsCallback)(int32_t *values, int32_t count);

EXPORT int32_t fixture_call_ints(IntsCallback callback)
{
    /* Two elements more than the count: a callback whose array size adds a constant reads them. */
    int32_t values[7] = {3, 1, 4, 1, 5, 9, 2};
    return callback(values, 5);
}

EXPORT int32_t fixture_call_null_ints(IntsCallback callback) { return callback(NULL, 0); }

typedef int32_t (*StringsCallback)(char **texts, int32_t count);

EXPORT int32_t fixture_call_strings(StringsCallback callback)
{
    char *texts[3] = {"ab", "cde", "f"};
    return callback(texts, 3);
}

typedef void (*FillCallback)(int32_t *buffer, int32_t count);

EXPORT int32_t fixture_call_fill(FillCallback callback)
{
    int32_t buffer[3] = {0, 0, 0};
    callback(buffer, 3);
    return buffer[0] * 100 + buffer[1] * 10 + buffer[2];
}

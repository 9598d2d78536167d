// The architecture layer of managed-implemented Objective-C methods: see trampolines.h. The
// iterator and the writer place each value by its System V classification (argument-layout.h):
// register words come from (or go to) the integer and vector areas of the frame in order, and a
// value that does not fit the registers left is read from the caller's stack.
#include "bridge/trampolines.h"

#include <algorithm>
#include <cstring>

#include "bridge/argument-layout.h"
#include "bridge/exceptions.h"
#include "bridge/gchandles.h"
#include "bridge/invoke-trampoline.h"
#include "bridge/output.h"
#include "metadata/class/class-members-query.h"
#include "vm/objects/object-public.h"
#include "vm/objects/object.h"

// Turns a saved register frame into a call of the shared trampoline body and puts the result back
// into the frame. quorvex_arch_trampoline finds the receiver and selector and passes the body two
// callbacks that share one ParamIterator. param_iter_next needs IterateInit first and then one
// IterateNext per argument in declaration order, because each read moves the cursors for the next.
// marshal_return_value reaches the frame through the same context and must come after the
// arguments have been read.
QuorvexTrampolineBody quorvex_trampoline_body = quorvex_invoke_trampoline;

namespace {

// float_index advances by this much per vector register, so an index of 8 means vector[2].
constexpr int32_t VECTOR_REGISTER_SLOTS = 4;

uint32_t kind_of(const TrampolineFrame *frame) { return static_cast<uint32_t>(frame->kind); }
bool returns_through_buffer(const TrampolineFrame *frame)
{
    return kind_of(frame) & QUORVEX_TRAMPOLINE_KIND_STRET;
}
// For example 12 rounded to 8 gives 16, and 16 stays 16. The alignment must not be 0.
size_t round_up(size_t n, size_t alignment) { return (n + alignment - 1) / alignment * alignment; }

int32_t words_of_class(const QuorvexArgumentLayout &layout, QuorvexWordClass klass)
{
    int32_t count = 0;
    for (int word = 0; word < quorvex_argument_word_count(&layout); word++)
        count += layout.words[word] == klass;
    return count;
}

// A value is passed wholly in registers or wholly on the stack. With one integer register left, a
// structure of two integer words comes from the stack, and that register stays free for a later
// argument because the cursor has not moved.
bool fits_registers(const ParamIterator *it, const QuorvexArgumentLayout &layout)
{
    if (layout.in_memory)
        return false;
    int32_t integer_left = (QUORVEX_FRAME_INTEGER_AREA - it->int_offset) / 8;
    int32_t vector_left = (QUORVEX_FRAME_VECTOR_SLOTS - it->float_index) / VECTOR_REGISTER_SLOTS;
    return words_of_class(layout, QUORVEX_WORD_INTEGER) <= integer_left &&
           words_of_class(layout, QUORVEX_WORD_VECTOR) <= vector_left;
}

void read_from_stack(ParamIterator *it, const QuorvexArgumentLayout &layout, uint8_t *target, size_t room)
{
    // Stack arguments start on 8-byte boundaries at least; a value aligned to 16 may first skip 8
    // bytes of padding.
    size_t alignment = std::max<size_t>(8, layout.alignment);
    it->stack = reinterpret_cast<uint8_t *>(round_up(reinterpret_cast<uintptr_t>(it->stack), alignment));
    if (target)
        memcpy(target, it->stack, std::min(layout.size, room));
    // Moves on even without a target, so a skipped argument does not shift the later ones. A
    // 12-byte structure takes up 16 bytes.
    it->stack += round_up(layout.size, 8);
}

void read_from_registers(ParamIterator *it, const QuorvexArgumentLayout &layout, uint8_t *target, size_t room)
{
    // Each word picks its own area: a structure of a double and a long takes its first word from a
    // vector register and its second from an integer register.
    for (int word = 0; word < quorvex_argument_word_count(&layout); word++) {
        const uint8_t *source = nullptr;
        if (layout.words[word] == QUORVEX_WORD_INTEGER) {
            source = reinterpret_cast<const uint8_t *>(it->frame->integer) + it->int_offset;
            it->int_offset += 8;
        } else if (layout.words[word] == QUORVEX_WORD_VECTOR) {
            source = it->frame->vector[it->float_index / VECTOR_REGISTER_SLOTS];
            it->float_index += VECTOR_REGISTER_SLOTS;
        }
        // The last word may be partial: with a size and room of 12, word 1 starts at 8 and copies
        // 4 bytes.
        size_t start = static_cast<size_t>(word) * 8;
        if (target && source && start < room)
            memcpy(target + start, source, std::min<size_t>({8, layout.size - start, room - start}));
    }
}

void iterate_init(ParamIterator *it)
{
    // Receiver and selector fill the first two integer registers. A structure-return method has
    // the buffer's address before them, so its arguments start one register later.
    it->int_offset = returns_through_buffer(it->frame) ? 24 : 16;
    it->float_index = 0;
    // Skips the saved frame pointer and the return address, 8 bytes each, to reach the caller's
    // first stack argument.
    it->stack = reinterpret_cast<uint8_t *>(it->frame->frame_pointer) + 16;
}

void iterate_next(ParamIterator *it, const char *type, size_t size, void *target)
{
    // A target must have at least 8 bytes: they are cleared first, so a 1-byte argument leaves a
    // fully defined cell.
    size_t room = std::max<size_t>(size, 8);
    if (target)
        memset(target, 0, 8);
    QuorvexArgumentLayout layout;
    if (!quorvex_argument_layout(type, &layout))
        return;
    auto *bytes = static_cast<uint8_t *>(target);
    if (fits_registers(it, layout))
        read_from_registers(it, layout, bytes, room);
    else
        read_from_stack(it, layout, bytes, room);
}

// The data of a returned boxed value, copied into `length` bytes: a value type's bytes as far as
// they go, zeros after them and for anything that is not a boxed value type.
struct Unboxed {
    uint8_t bytes[32] = {};
};

Unboxed unboxed(VornObject *value, size_t length)
{
    Unboxed result;
    if (!value)
        return result;
    VornClass *klass = vorn_object_get_class(value);
    if (!vorn_class_is_valuetype(klass))
        return result;
    int32_t size = vorn_class_value_size(klass, nullptr);
    size_t available = size > 0 ? static_cast<size_t>(size) : 0;
    // Bounded by the value's own size, the length asked for and the buffer, so a smaller boxed
    // value is followed by zeros.
    memcpy(result.bytes, vorn_object_unbox(value), std::min({available, length, sizeof result.bytes}));
    return result;
}

// The width must not exceed 8. The value is extended with zeros, not by its sign: a signed char of
// -1 puts 0xFF in the result register.
void write_integer(TrampolineFrame *frame, VornObject *value, size_t width)
{
    uint64_t result = 0;
    memcpy(&result, unboxed(value, width).bytes, width);
    frame->integer_result[0] = result;
}

void write_vector(TrampolineFrame *frame, VornObject *value, size_t width)
{
    memcpy(frame->vector[0], unboxed(value, width).bytes, width);
}

GCHandle cannot_marshal(const char *format, const char *type, size_t size)
{
    // The format must take the type and then the size as an int. The formatted message is handed
    // over and freed by quorvex_create_exception_handle.
    return quorvex_create_exception_handle(quorvex_strdup_printf(format, type, static_cast<int>(size)));
}

// A structure of any size into the caller's buffer: the boxed value's bytes, zeros after them.
void copy_to_buffer(uint8_t *buffer, VornObject *value, size_t length)
{
    if (!buffer)
        return;
    // Clearing comes first, so a null or non-value result still gives the caller a defined
    // structure.
    memset(buffer, 0, length);
    if (!value || !vorn_class_is_valuetype(vorn_object_get_class(value)))
        return;
    int32_t size = vorn_class_value_size(vorn_object_get_class(value), nullptr);
    memcpy(buffer, vorn_object_unbox(value), std::min(length, size > 0 ? static_cast<size_t>(size) : size_t{0}));
}

// A structure: into the caller's buffer for a structure-return method, else its words into the
// result registers by their classes in order.
void write_structure(TrampolineFrame *frame, const char *type, size_t size, VornObject *value,
                     GCHandle *exception_gchandle)
{
    QuorvexArgumentLayout layout;
    if (!quorvex_argument_layout(type, &layout)) {
        *exception_gchandle = cannot_marshal("Quorvex.iOS: Cannot marshal struct return type %s (size: %i)\n", type, size);
        return;
    }
    if (returns_through_buffer(frame)) {
        copy_to_buffer(reinterpret_cast<uint8_t *>(frame->integer[0]), value, layout.size);
        // The buffer's address is already in the integer result, placed there by
        // quorvex_arch_trampoline.
        return;
    }
    Unboxed data = unboxed(value, layout.size);
    // Without a caller's buffer, a structure classified as memory has no registers to go to, so an
    // exception is reported.
    if (layout.in_memory) {
        *exception_gchandle =
            cannot_marshal("Quorvex.iOS: Cannot marshal struct return type %s (size: %i)\n", type, layout.size);
        return;
    }
    // Integer and vector results are counted separately: for a double followed by a long, the
    // double goes to vector[0] and the long to integer_result[0].
    int next_integer = 0;
    int next_vector = 0;
    for (int word = 0; word < quorvex_argument_word_count(&layout); word++) {
        uint8_t *destination = nullptr;
        if (layout.words[word] == QUORVEX_WORD_INTEGER)
            destination = reinterpret_cast<uint8_t *>(&frame->integer_result[next_integer++]);
        else if (layout.words[word] == QUORVEX_WORD_VECTOR)
            destination = frame->vector[next_vector++];
        size_t start = static_cast<size_t>(word) * 8;
        if (destination)
            memcpy(destination, data.bytes + start, std::min<size_t>(8, layout.size - start));
    }
}

}  // namespace

void quorvex_arch_trampoline(TrampolineFrame *frame)
{
    uint32_t kind = kind_of(frame);
    // The buffer's address of a structure-return method is the first integer argument and moves
    // the receiver and selector up by one.
    int first = (kind & QUORVEX_TRAMPOLINE_KIND_STRET) ? 1 : 0;
    id receiver = reinterpret_cast<id>(frame->integer[first]);
    SEL selector = reinterpret_cast<SEL>(frame->integer[first + 1]);
    // The System V convention returns the caller's structure buffer's address in rax.
    if (first)
        frame->integer_result[0] = frame->integer[0];
    ParamIterator iterator{};
    iterator.frame = frame;
    quorvex_trampoline_body(kind, receiver, selector, param_iter_next, marshal_return_value, &iterator);
}

void param_iter_next(IteratorAction action, void *context, const char *type, size_t size, void *target,
                     GCHandle *)
{
    auto *it = static_cast<ParamIterator *>(context);
    // IterateFinish needs no work, since the iterator owns nothing.
    if (action == IterateInit)
        iterate_init(it);
    else if (action == IterateNext)
        iterate_next(it, type, size, target);
}

void marshal_return_value(void *context, const char *type, size_t size, VornObject *value, VornType *return_type,
                          bool retain, VornMethod *method, MethodDescription *desc, GCHandle *exception_gchandle)
{
    TrampolineFrame *frame = static_cast<ParamIterator *>(context)->frame;
    // The first two vector argument slots also serve as result slots. Clearing them keeps argument
    // values out of the result and zeros the bytes a float or double does not fill.
    memset(frame->vector[0], 0, sizeof frame->vector[0]);
    memset(frame->vector[1], 0, sizeof frame->vector[1]);
    switch (type[0]) {
    case '@': case '#': case ':': case '*': case '^': {
        // Read again from the frame, at the position quorvex_arch_trampoline used, because the
        // writer is not passed the selector.
        SEL selector = reinterpret_cast<SEL>(frame->integer[returns_through_buffer(frame) ? 2 : 1]);
        // A null result becomes 0 without any conversion.
        frame->integer_result[0] = value ? reinterpret_cast<uint64_t>(quorvex_marshal_return_value(
                                               selector, return_type, type, value, retain, method, desc,
                                               exception_gchandle))
                                         : 0;
        return;
    }
    case 'c': case 'C': case 'B':
        return write_integer(frame, value, 1);
    case 's': case 'S':
        return write_integer(frame, value, 2);
    case 'i': case 'I':
        return write_integer(frame, value, 4);
    case 'l': case 'L': case 'q': case 'Q':
        return write_integer(frame, value, 8);
    case 'f':
        return write_vector(frame, value, 4);
    case 'd':
        return write_vector(frame, value, 8);
    case 'v':
        return;
    case '{':
        return write_structure(frame, type, size, value, exception_gchandle);
    default:
        if (size == 8)
            frame->integer_result[0] = reinterpret_cast<uint64_t>(value);
        else
            *exception_gchandle = cannot_marshal("Quorvex.iOS: Cannot marshal return type %s (size: %i)\n", type, size);
        return;
    }
}

// Takes ownership of the message and frees it once the exception exists. A null message, as when
// formatting failed, gives an exception with empty text. The returned handle is strong, so the
// exception stays alive until the handle is freed.
GCHandle quorvex_create_exception_handle(char *message)
{
    VornObject *exception = quorvex_create_exception(message ? message : "");
    quorvex_free(message);
    return quorvex_gchandle_new(exception, false);
}

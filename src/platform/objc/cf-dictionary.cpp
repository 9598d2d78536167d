// The pointer-keyed mutable dictionary of cf-dictionary.h on an unordered map.
#include "platform/objc/cf-dictionary.h"

#include <cstddef>
#include <unordered_map>

// Keeps raw key pointers in a hash map and passes values through optional retain and release
// callbacks. A value is retained before it enters the map and released after it has left it,
// except at the end, when the values are released in place and the map is then deleted. There is
// no lock and no reference count.
struct VornCFDictionary {
    CFDictionaryValueCallBacks callbacks;
    std::unordered_map<const void *, const void *> entries;
};

static void release_value(VornCFDictionary *dictionary, const void *value)
{
    if (dictionary->callbacks.release)
        dictionary->callbacks.release(nullptr, value);
}

extern "C" CFMutableDictionaryRef CFDictionaryCreateMutable(CFAllocatorRef, CFIndex capacity,
                                                            const CFDictionaryKeyCallBacks *keyCallBacks,
                                                            const CFDictionaryValueCallBacks *valueCallBacks)
{
    if (keyCallBacks)
        return nullptr;
    // The parentheses zero the callbacks, so without valueCallBacks both the retain and release
    // tests fail and values are stored as plain pointers.
    auto *dictionary = new VornCFDictionary();
    if (valueCallBacks)
        dictionary->callbacks = *valueCallBacks;
    // A negative capacity cast to size_t would become a huge request, so only positive ones
    // reserve.
    if (capacity > 0)
        dictionary->entries.reserve(static_cast<size_t>(capacity));
    return dictionary;
}

extern "C" const void *CFDictionaryGetValue(CFDictionaryRef dictionary, const void *key)
{
    // A null answer means an absent key or a stored null.
    auto it = dictionary->entries.find(key);
    return it == dictionary->entries.end() ? nullptr : it->second;
}

extern "C" void CFDictionarySetValue(CFMutableDictionaryRef dictionary, const void *key, const void *value)
{
    // Retaining before the old value is released keeps a value alive when it replaces itself: its
    // count goes 1, 2, 1. What the callback returns is what gets stored.
    if (dictionary->callbacks.retain)
        value = dictionary->callbacks.retain(nullptr, value);
    auto [it, inserted] = dictionary->entries.try_emplace(key, value);
    if (inserted)
        return;
    const void *old = it->second;
    it->second = value;
    release_value(dictionary, old);
}

extern "C" void CFDictionaryRemoveValue(CFMutableDictionaryRef dictionary, const void *key)
{
    auto it = dictionary->entries.find(key);
    if (it == dictionary->entries.end())
        return;
    // Read before erase, which invalidates the iterator.
    const void *old = it->second;
    dictionary->entries.erase(it);
    release_value(dictionary, old);
}

extern "C" CFIndex CFDictionaryGetCount(CFDictionaryRef dictionary)
{
    return static_cast<CFIndex>(dictionary->entries.size());
}

extern "C" void CFRelease(const void *object)
{
    auto *dictionary = const_cast<VornCFDictionary *>(static_cast<const VornCFDictionary *>(object));
    // A release callback must not change this dictionary, since the loop is still walking the map.
    for (auto &entry : dictionary->entries)
        release_value(dictionary, entry.second);
    delete dictionary;
}

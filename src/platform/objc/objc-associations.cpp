// Associated objects: see objc-associations.h. Values are released outside the table's lock,
// since a release may deallocate an object whose own associations then go through the table.
#include "platform/objc/objc-associations.h"

#include <objc/runtime.h>
#include <pthread.h>

#include <atomic>
#include <unordered_map>
#include <vector>

#include "platform/objc/objc-msgsend.h"
#include "platform/objc/objc-refcount.h"

namespace {

struct Association {
    const void *key;
    id value;
    objc_AssociationPolicy policy;
};

using Associations = std::vector<Association>;

pthread_mutex_t table_lock = PTHREAD_MUTEX_INITIALIZER;
// Owner -> its associations; allocated once, never freed (it lives as long as the objects).
std::unordered_map<id, Associations> *table;
// Owners in the table: dealloc looks the table up only when there are any.
std::atomic<size_t> owner_count{0};

IMP original_dealloc;
pthread_once_t dealloc_wrapped = PTHREAD_ONCE_INIT;

constexpr unsigned long POLICY_KIND_MASK = 3;  // assign 0, retain 1, copy 3
constexpr unsigned long POLICY_ATOMIC = 01400;

struct Guard {
    Guard() { pthread_mutex_lock(&table_lock); }
    ~Guard() { pthread_mutex_unlock(&table_lock); }
};

bool owns_value(objc_AssociationPolicy policy) { return (policy & POLICY_KIND_MASK) != 0; }

// The value as the association keeps it: retained, copied or as it is.
id take_value(id value, objc_AssociationPolicy policy)
{
    switch (policy & POLICY_KIND_MASK) {
    case 1:
        return objc_retain(value);
    case 3:
        return objc_function_cast<id (*)(id, SEL)>(objc_msgSend)(value, sel_registerName("copy"));
    default:
        return value;
    }
}

void give_back(const Association &association)
{
    if (owns_value(association.policy))
        objc_release(association.value);
}

// Takes every association of object out of the table (under the lock).
Associations take_all(id object)
{
    Associations removed;
    auto it = table->find(object);
    if (it == table->end())
        return removed;
    removed.swap(it->second);
    table->erase(it);
    owner_count.fetch_sub(1, std::memory_order_relaxed);
    return removed;
}

void dealloc_releasing_associations(id self, SEL selector)
{
    if (owner_count.load(std::memory_order_relaxed) != 0)
        objc_removeAssociatedObjects(self);
    objc_function_cast<void (*)(id, SEL)>(original_dealloc)(self, selector);
}

void wrap_nsobject_dealloc(void)
{
    table = new std::unordered_map<id, Associations>();
    Method dealloc = class_getInstanceMethod(objc_getClass("NSObject"), sel_registerName("dealloc"));
    original_dealloc = method_setImplementation(dealloc, objc_function_cast<IMP>(dealloc_releasing_associations));
}

// Stores value under key (nil removes it); answers the association it replaced, if any.
bool store(id object, const void *key, id value, objc_AssociationPolicy policy, Association *replaced)
{
    Guard guard;
    auto it = table->find(object);
    if (it == table->end()) {
        if (!value)
            return false;
        it = table->emplace(object, Associations()).first;
        owner_count.fetch_add(1, std::memory_order_relaxed);
    }
    Associations &list = it->second;
    for (size_t i = 0; i < list.size(); i++) {
        if (list[i].key != key)
            continue;
        *replaced = list[i];
        if (value)
            list[i] = {key, value, policy};
        else
            list.erase(list.begin() + static_cast<long>(i));
        if (list.empty()) {
            table->erase(it);
            owner_count.fetch_sub(1, std::memory_order_relaxed);
        }
        return true;
    }
    if (value)
        list.push_back({key, value, policy});
    return false;
}

}  // namespace

extern "C" void objc_setAssociatedObject(id object, const void *key, id value, objc_AssociationPolicy policy)
{
    if (!object)
        return;
    pthread_once(&dealloc_wrapped, wrap_nsobject_dealloc);
    id kept = value ? take_value(value, policy) : nil;
    Association replaced;
    if (store(object, key, kept, policy, &replaced))
        give_back(replaced);
}

extern "C" id objc_getAssociatedObject(id object, const void *key)
{
    if (!object || owner_count.load(std::memory_order_relaxed) == 0)
        return nil;
    id value = nil;
    objc_AssociationPolicy policy = OBJC_ASSOCIATION_ASSIGN;
    {
        Guard guard;
        auto it = table->find(object);
        if (it == table->end())
            return nil;
        for (const Association &association : it->second) {
            if (association.key == key) {
                value = association.value;
                policy = association.policy;
                break;
            }
        }
        // An atomic association hands out its own reference before the lock goes.
        if (value && (policy & POLICY_ATOMIC) && owns_value(policy))
            objc_retain(value);
    }
    if (value && (policy & POLICY_ATOMIC) && owns_value(policy))
        objc_autorelease(value);
    return value;
}

extern "C" void objc_removeAssociatedObjects(id object)
{
    if (!object || owner_count.load(std::memory_order_relaxed) == 0)
        return;
    Associations removed;
    {
        Guard guard;
        removed = take_all(object);
    }
    for (const Association &association : removed)
        give_back(association);
}

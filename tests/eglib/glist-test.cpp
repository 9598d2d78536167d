// GSList, GList and GQueue: linking rules, removal, nth with negative counts, and the stable
// merge sort checked against std::stable_sort.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "eglib/glib.h"

namespace glist_test {

// Integers serve as list data, so the expected contents can be written as plain numbers.
void *item(uintptr_t value)
{
    return reinterpret_cast<void *>(value);
}

std::vector<uintptr_t> contents(GSList *list)
{
    std::vector<uintptr_t> values;
    for (; list; list = list->next)
        values.push_back(reinterpret_cast<uintptr_t>(list->data));
    return values;
}

// Walks forwards and checks every prev link on the way.
std::vector<uintptr_t> contents(GList *list)
{
    std::vector<uintptr_t> values;
    GList *prev = nullptr;
    for (GList *node = list; node; prev = node, node = node->next) {
        // A non-fatal check is needed because the fatal ASSERT macros return without a value and
        // do not compile in a function that returns a vector. The head is compared with null, so a
        // list that starts in the middle of another fails here.
        EXPECT_EQ(node->prev, prev) << "broken prev link at index " << values.size();
        values.push_back(reinterpret_cast<uintptr_t>(node->data));
    }
    return values;
}

using Values = std::vector<uintptr_t>;

TEST(GSList, BuildConcatReverseAndRemove)
{
    GSList *list = vorneg_g_slist_append(nullptr, item(2));
    // The head may change with an insertion or removal, so the result has to be stored back.
    list = vorneg_g_slist_prepend(list, item(1));
    list = vorneg_g_slist_append(list, item(3));
    EXPECT_EQ(contents(list), (Values{1, 2, 3}));

    GSList *other = vorneg_g_slist_append(nullptr, item(4));
    EXPECT_EQ(vorneg_g_slist_concat(nullptr, other), other);
    // Concatenation links the existing nodes of other behind list. They then belong to list, and
    // freeing other separately would release them twice.
    list = vorneg_g_slist_concat(list, other);
    EXPECT_EQ(vorneg_g_slist_length(list), 4u);
    EXPECT_EQ(vorneg_g_slist_last(list)->data, item(4));
    EXPECT_EQ(vorneg_g_slist_last(nullptr), nullptr);

    list = vorneg_g_slist_reverse(list);
    EXPECT_EQ(contents(list), (Values{4, 3, 2, 1}));
    // Three cases in a row on 4, 3, 2, 1: the head, a value that is not there, and a node in the
    // middle. That leaves 3, 1.
    list = vorneg_g_slist_remove(list, item(4));
    list = vorneg_g_slist_remove(list, item(99));
    list = vorneg_g_slist_remove(list, item(2));
    EXPECT_EQ(contents(list), (Values{3, 1}));

    list = vorneg_g_slist_delete_link(list, vorneg_g_slist_find(list, item(1)));
    EXPECT_EQ(contents(list), (Values{3}));
    EXPECT_EQ(vorneg_g_slist_find(list, item(1)), nullptr);
    vorneg_g_slist_free(list);
}

TEST(GSList, NthForeachAndNegativeIndex)
{
    GSList *list = nullptr;
    // The counter is unsigned, so the loop stops at 1; a test for >= 0 would wrap and not end.
    // Prepending 5 down to 1 gives a list in ascending order.
    for (uintptr_t i = 5; i >= 1; i--)
        list = vorneg_g_slist_prepend(list, item(i));
    EXPECT_EQ(vorneg_g_slist_nth_data(list, 0), item(1));
    EXPECT_EQ(vorneg_g_slist_nth_data(list, 4), item(5));
    // Index 5 is one past the last of the five nodes. It and a negative index both give null.
    EXPECT_EQ(vorneg_g_slist_nth(list, 5), nullptr);
    EXPECT_EQ(vorneg_g_slist_nth(list, -1), nullptr);
    EXPECT_EQ(vorneg_g_slist_nth_data(list, -1), nullptr);
    uintptr_t sum = 0;
    vorneg_g_slist_foreach(
        list, [](void *data, void *total) { *static_cast<uintptr_t *>(total) += reinterpret_cast<uintptr_t>(data); },
        &sum);
    EXPECT_EQ(sum, 15u);
    // The node has to be bypassed by hand first, because free_1 releases a single node and does
    // not mend the link that leads to it.
    GSList *second = list->next;
    list->next = second->next;
    vorneg_g_slist_free_1(second);
    EXPECT_EQ(contents(list), (Values{1, 3, 4, 5}));
    vorneg_g_slist_free(list);
}

TEST(GList, PrependLinksBeforeTheGivenNode)
{
    GList *list = vorneg_g_list_append(nullptr, item(1));
    list = vorneg_g_list_append(list, item(3));
    // Prepending to an inner node puts the new node before it and returns that new node, not the
    // head. Storing the result in list here would lose node 1.
    GList *inserted = vorneg_g_list_prepend(list->next, item(2));
    EXPECT_EQ(inserted->data, item(2));
    EXPECT_EQ(contents(list), (Values{1, 2, 3})) << "the first node stays the head";

    list = vorneg_g_list_prepend(list, item(0));
    EXPECT_EQ(contents(list), (Values{0, 1, 2, 3}));

    GList *before_head = vorneg_g_list_insert_before(list, list, item(9));
    EXPECT_EQ(before_head->data, item(9)) << "inserting before the head returns the new head";
    list = before_head;
    // The list is 9, 0, 1, 2, 3 at this point, so index 2 is the node holding 1, and 8 lands
    // between 0 and 1. The head does not change and is returned as it was.
    GList *third = vorneg_g_list_nth(list, 2);
    EXPECT_EQ(vorneg_g_list_insert_before(list, third, item(8)), list);
    // A null sibling means the end of the list, so 7 is appended.
    list = vorneg_g_list_insert_before(list, nullptr, item(7));
    EXPECT_EQ(contents(list), (Values{9, 0, 8, 1, 2, 3, 7}));
    vorneg_g_list_free(list);
}

TEST(GList, RemoveLinksReverseAndCopy)
{
    GList *list = nullptr;
    for (uintptr_t i = 1; i <= 5; i++)
        list = vorneg_g_list_append(list, item(i));
    list = vorneg_g_list_remove(list, item(1));
    list = vorneg_g_list_remove(list, item(42));
    EXPECT_EQ(contents(list), (Values{2, 3, 4, 5}));

    GList *middle = vorneg_g_list_find(list, item(4));
    // The node is detached but not freed, and both its links are cleared. It has become a list of
    // one that the caller must release, and freeing it cannot reach the remaining nodes.
    list = vorneg_g_list_remove_link(list, middle);
    EXPECT_EQ(middle->next, nullptr);
    EXPECT_EQ(middle->prev, nullptr);
    EXPECT_EQ(contents(list), (Values{2, 3, 5}));
    vorneg_g_list_free(middle);

    // Here the link is the head itself, so the returned pointer is the only valid way into the
    // list afterwards.
    list = vorneg_g_list_delete_link(list, list);
    EXPECT_EQ(contents(list), (Values{3, 5}));

    GList *copy = vorneg_g_list_copy(list);
    EXPECT_NE(copy, list);
    EXPECT_EQ(contents(copy), (Values{3, 5}));
    GList *old_last = vorneg_g_list_last(copy);
    copy = vorneg_g_list_reverse(copy);
    // Reversing relinks the same nodes, so the old last node becomes the head. The copy has nodes
    // of its own, which is why both lists are freed at the end.
    EXPECT_EQ(copy, old_last);
    EXPECT_EQ(contents(copy), (Values{5, 3}));
    EXPECT_EQ(vorneg_g_list_length(copy), 2u);
    EXPECT_EQ(vorneg_g_list_nth(copy, -1), nullptr);
    EXPECT_EQ(vorneg_g_list_nth_data(copy, 1), item(3));
    EXPECT_EQ(vorneg_g_list_copy(nullptr), nullptr);
    EXPECT_EQ(vorneg_g_list_reverse(nullptr), nullptr);
    vorneg_g_list_free(copy);
    vorneg_g_list_free(list);
}

struct Record {
    int key;
    int order;
};

int compare_keys(const void *a, const void *b)
{
    // The keys lie between 0 and 9, so the difference cannot overflow. With arbitrary int keys
    // this subtraction could.
    return static_cast<const Record *>(a)->key - static_cast<const Record *>(b)->key;
}

std::vector<const Record *> records_of(GList *list)
{
    std::vector<const Record *> out;
    for (GList *node = list; node; node = node->next)
        out.push_back(static_cast<const Record *>(node->data));
    return out;
}

TEST(GList, SortIsStableAndMatchesStableSort)
{
    std::mt19937 random(99);
    // The lengths include the empty and one-element lists and sizes on or next to powers of two,
    // such as 7, 8, 64 and 65, where the runs of a merge sort pair up evenly or leave a rest.
    for (int length : {0, 1, 2, 3, 4, 5, 7, 8, 31, 64, 65, 1000, 4099}) {
        std::vector<Record> records(static_cast<size_t>(length));
        GList *list = nullptr;
        for (int i = 0; i < length; i++) {
            // Ten possible keys give many ties in the longer lists; without ties an unstable sort
            // would pass as well. The vector has its full size from the start, so the addresses
            // stored in the list stay valid.
            records[i] = {static_cast<int>(random() % 10), i};
            list = vorneg_g_list_prepend(list, &records[i]);
        }
        list = vorneg_g_list_reverse(list);

        std::vector<const Record *> expected;
        for (const Record &r : records)
            expected.push_back(&r);
        std::stable_sort(expected.begin(), expected.end(),
                         [](const Record *a, const Record *b) { return a->key < b->key; });

        list = vorneg_g_list_sort(list, compare_keys);
        // The vectors hold record addresses, so two records with equal keys in swapped order count
        // as a difference.
        ASSERT_EQ(records_of(list), expected) << "length " << length;
        contents(list);  // checks the prev links
        list = vorneg_g_list_sort(list, compare_keys);
        ASSERT_EQ(records_of(list), expected) << "second sort changed length " << length;
        vorneg_g_list_free(list);
    }
}

TEST(GList, ForeachVisitsInOrder)
{
    GList *list = nullptr;
    for (uintptr_t i = 1; i <= 3; i++)
        list = vorneg_g_list_append(list, item(i));
    Values seen;
    vorneg_g_list_foreach(
        list, [](void *data, void *out) { static_cast<Values *>(out)->push_back(reinterpret_cast<uintptr_t>(data)); },
        &seen);
    EXPECT_EQ(seen, (Values{1, 2, 3}));
    vorneg_g_list_free(list);
}

TEST(GQueue, NewQueueIsEmpty)
{
    GQueue *queue = vorneg_g_queue_new();
    EXPECT_EQ(queue->head, nullptr);
    EXPECT_EQ(queue->tail, nullptr);
    EXPECT_EQ(queue->length, 0u);
    // An empty queue has no nodes, so releasing the structure itself is enough.
    vorneg_g_free(queue);
}

}  // namespace

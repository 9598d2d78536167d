// Walks shared by the singly and the doubly linked list. Both node records start with the
// data pointer and the next link, and these walks read nothing else, so one template serves
// both. Every walk is iterative: list length never bounds stack depth.
#pragma once

#include "eglib/gmem.h"

#include <cstdint>

template <typename Node>
Node *vorneg_link_find(Node *list, const void *data)
{
    for (; list; list = list->next) {
        if (list->data == data)
            return list;
    }
    return nullptr;
}

template <typename Node>
Node *vorneg_link_last(Node *list)
{
    if (!list)
        return nullptr;
    while (list->next)
        list = list->next;
    return list;
}

template <typename Node>
uint32_t vorneg_link_length(Node *list)
{
    uint32_t length = 0;
    for (; list; list = list->next)
        length++;
    return length;
}

// A negative n counts as a large unsigned one: the walk ends at the list's end.
template <typename Node>
Node *vorneg_link_nth(Node *list, int32_t n)
{
    for (auto i = static_cast<uint32_t>(n); list && i > 0; i--)
        list = list->next;
    return list;
}

template <typename Node, typename Func>
void vorneg_link_foreach(Node *list, Func func, void *user_data)
{
    for (; list; list = list->next)
        func(list->data, user_data);
}

// Frees the nodes only; the data they point to is the caller's.
template <typename Node>
void vorneg_link_free(Node *list)
{
    while (list) {
        Node *next = list->next;
        vorneg_g_free(list);
        list = next;
    }
}

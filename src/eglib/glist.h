// GList: the doubly linked list, with a stable merge sort. A list is named by its first node
// and the empty list is null; operations that may change the first node return the new first
// node. Nodes hold data pointers as given and never own what they point to.
#pragma once

#include <cstdint>

typedef void (*GFunc)(void *data, void *user_data);
typedef int (*GCompareFunc)(const void *a, const void *b);

struct GList {
    void *data;
    GList *next;
    GList *prev;
};

// Links a new node immediately before list (between it and its previous node); returns it.
GList *vorneg_g_list_prepend(GList *list, void *data);
GList *vorneg_g_list_append(GList *list, void *data);
GList *vorneg_g_list_insert_before(GList *list, GList *sibling, void *data);
GList *vorneg_g_list_remove(GList *list, const void *data);
GList *vorneg_g_list_remove_link(GList *list, GList *link);
GList *vorneg_g_list_delete_link(GList *list, GList *link);
GList *vorneg_g_list_reverse(GList *list);
GList *vorneg_g_list_copy(GList *list);
// Stable: equal elements keep their order. Uses no allocation and a fixed stack array.
GList *vorneg_g_list_sort(GList *list, GCompareFunc func);
GList *vorneg_g_list_find(GList *list, const void *data);
GList *vorneg_g_list_last(GList *list);
uint32_t vorneg_g_list_length(GList *list);
GList *vorneg_g_list_nth(GList *list, int32_t n);
void *vorneg_g_list_nth_data(GList *list, int32_t n);
void vorneg_g_list_foreach(GList *list, GFunc func, void *user_data);
void vorneg_g_list_free(GList *list);

// GSList: the singly linked list. A list is named by its first node and the empty list is
// null; every operation that may change the first node returns the new first node. Nodes hold
// data pointers as given and never own what they point to.
#pragma once

#include <cstdint>

typedef void (*GFunc)(void *data, void *user_data);

struct GSList {
    void *data;
    GSList *next;
};

GSList *vorneg_g_slist_prepend(GSList *list, void *data);
GSList *vorneg_g_slist_append(GSList *list, void *data);
GSList *vorneg_g_slist_concat(GSList *list1, GSList *list2);
GSList *vorneg_g_slist_remove(GSList *list, const void *data);
// Unlinks link and frees it; link must belong to list.
GSList *vorneg_g_slist_delete_link(GSList *list, GSList *link);
GSList *vorneg_g_slist_reverse(GSList *list);
GSList *vorneg_g_slist_find(GSList *list, const void *data);
GSList *vorneg_g_slist_last(GSList *list);
uint32_t vorneg_g_slist_length(GSList *list);
// n is compared as unsigned, so a negative n walks off the end and gives null.
GSList *vorneg_g_slist_nth(GSList *list, int32_t n);
void *vorneg_g_slist_nth_data(GSList *list, int32_t n);
void vorneg_g_slist_foreach(GSList *list, GFunc func, void *user_data);
void vorneg_g_slist_free(GSList *list);
void vorneg_g_slist_free_1(GSList *node);

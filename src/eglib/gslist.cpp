// GSList (see gslist.h). Every walk is iterative, so list length never bounds stack depth.
#include "eglib/gslist.h"

#include "eglib/glink-walk.h"
#include "eglib/gmem.h"

static GSList *new_node(void *data, GSList *next)
{
    GSList *node = g_new(GSList, 1);
    node->data = data;
    node->next = next;
    return node;
}

GSList *vorneg_g_slist_prepend(GSList *list, void *data)
{
    return new_node(data, list);
}

// Walks to the last node, so building a long list this way is quadratic; prepending and then
// reversing once is linear.
GSList *vorneg_g_slist_append(GSList *list, void *data)
{
    return vorneg_g_slist_concat(list, new_node(data, nullptr));
}

GSList *vorneg_g_slist_concat(GSList *list1, GSList *list2)
{
    if (!list1)
        return list2;
    // list2 is linked in, not copied, so its nodes now belong to the joined list and must not be
    // freed separately.
    vorneg_g_slist_last(list1)->next = list2;
    return list1;
}

GSList *vorneg_g_slist_remove(GSList *list, const void *data)
{
    // link points at whatever refers to node, first the local head and then the previous node's
    // next field, so removing the first node needs no special case.
    GSList **link = &list;
    for (GSList *node = list; node; link = &node->next, node = node->next) {
        if (node->data == data) {
            *link = node->next;
            // The walk ends here because its step would read the freed node; later nodes with the
            // same data stay.
            vorneg_g_free(node);
            break;
        }
    }
    return list;
}

GSList *vorneg_g_slist_delete_link(GSList *list, GSList *link)
{
    for (GSList **p = &list; *p; p = &(*p)->next) {
        if (*p == link) {
            *p = link->next;
            break;
        }
    }
    link->next = nullptr;
    vorneg_g_free(link);
    return list;
}

GSList *vorneg_g_slist_reverse(GSList *list)
{
    GSList *reversed = nullptr;
    while (list) {
        // next is saved before the link is turned around, or the rest of the list would be lost.
        GSList *next = list->next;
        list->next = reversed;
        reversed = list;
        list = next;
    }
    return reversed;
}

GSList *vorneg_g_slist_find(GSList *list, const void *data)
{
    return vorneg_link_find(list, data);
}

GSList *vorneg_g_slist_last(GSList *list)
{
    return vorneg_link_last(list);
}

uint32_t vorneg_g_slist_length(GSList *list)
{
    return vorneg_link_length(list);
}

GSList *vorneg_g_slist_nth(GSList *list, int32_t n)
{
    return vorneg_link_nth(list, n);
}

// Null can mean either that the list is too short or that the node holds a null pointer.
void *vorneg_g_slist_nth_data(GSList *list, int32_t n)
{
    GSList *node = vorneg_g_slist_nth(list, n);
    return node ? node->data : nullptr;
}

void vorneg_g_slist_foreach(GSList *list, GFunc func, void *user_data)
{
    vorneg_link_foreach(list, func, user_data);
}

void vorneg_g_slist_free(GSList *list)
{
    vorneg_link_free(list);
}

// Frees this node alone without unlinking it, so a list that still reaches it must not be walked
// afterwards.
void vorneg_g_slist_free_1(GSList *node)
{
    vorneg_g_free(node);
}

/*
 * Hands out and recycles the slots behind weak handles; released slots form a last-in, first-out
 * free list, which acquire uses before growing the table.
 */
#include "platform/engine/handle.h"

#include <cassert>

namespace furrow::engine {

template <class T>
std::vector<typename HandleTable<T>::Slot>& HandleTable<T>::slots() {
    // Slot 0 stays unused so that a zero index never names a live target.
    static std::vector<Slot> table(1);
    return table;
}

template <class T>
std::uint32_t& HandleTable<T>::free_head() {
    static std::uint32_t head = 0;
    return head;
}

template <class T>
Handle<T> HandleTable<T>::acquire(T* target) {
    auto& s = slots();
    std::uint32_t& head = free_head();
    std::uint32_t index;
    if (head != 0) {
        index = head;
        head = s[index].next_free;
    } else {
        index = static_cast<std::uint32_t>(s.size());
        s.emplace_back();
        // Growth can move the slots, so the mirror that resolve reads must be refreshed here.
        data_ = s.data();
        size_ = static_cast<std::uint32_t>(s.size());
    }
    s[index].target = target;
    return {index, s[index].generation};
}

template <class T>
void HandleTable<T>::release(Handle<T> h) {
    auto& s = slots();
    assert(h.index < s.size() && s[h.index].generation == h.generation);
    Slot& slot = s[h.index];
    slot.target = nullptr;
    // The released handle stops matching; 4294967295 wraps to 0, which marks null handles, so it
    // becomes 1.
    if (++slot.generation == 0) slot.generation = 1;
    slot.next_free = free_head();
    free_head() = h.index;
}

// The header declares these instantiations extern, so their out-of-line members are emitted here.
template class HandleTable<Object>;
template class HandleTable<Component>;

}  // namespace furrow::engine

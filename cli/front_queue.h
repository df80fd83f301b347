// A first-in, first-out queue over one vector: taking from the front only moves an index, and the
// room is kept for the next items, so a queue that is filled and emptied over and over allocates
// nothing once grown. A deque of large items allocates a block for each item instead, and with
// many small files the threads' frees of them queued on the allocator's lock.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace cli {

template <typename T>
class FrontQueue {
  public:
    bool empty() const { return m_next == m_items.size(); }
    std::size_t size() const { return m_items.size() - m_next; }
    T& front() { return m_items[m_next]; }
    const T& front() const { return m_items[m_next]; }

    void push_back(T item) {
        // Room taken from the front again once the taken items are half of what is held.
        if (m_next > 0 && m_next * 2 >= m_items.size()) {
            m_items.erase(m_items.begin(), m_items.begin() + static_cast<std::ptrdiff_t>(m_next));
            m_next = 0;
        }
        m_items.push_back(std::move(item));
    }

    void pop_front() {
        if (++m_next == m_items.size()) {
            m_items.clear();
            m_next = 0;
        }
    }

  private:
    std::vector<T> m_items;
    std::size_t m_next = 0;
};

}  // namespace cli

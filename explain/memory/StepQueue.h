#pragma once

#include "explain/memory/StepArenaAllocator.h"

#include <algorithm>
#include <cstddef>
#include <utility>

// A list a build fills that gives up entries near its front as cheaply as near its end:
// the passes take chains from the front of the pending list one at a time, and a list
// that moved all the entries after each one taken made a long stream's build quadratic.
// Its room is a StepList whose first entries may be out of the list; removing an entry
// moves the fewer of the entries before it and after it.
template<class T>
class StepQueue
{
public:
    using iterator = typename StepList<T>::iterator;
    using const_iterator = typename StepList<T>::const_iterator;

    size_t size() const { return m_items.size() - m_head; }
    bool empty() const { return size() == 0; }
    T &operator[](size_t i) { return m_items[m_head + i]; }
    const T &operator[](size_t i) const { return m_items[m_head + i]; }
    T &front() { return m_items[m_head]; }
    const T &front() const { return m_items[m_head]; }
    T &back() { return m_items.back(); }
    const T &back() const { return m_items.back(); }
    iterator begin() { return m_items.begin() + std::ptrdiff_t(m_head); }
    iterator end() { return m_items.end(); }
    const_iterator begin() const { return m_items.cbegin() + std::ptrdiff_t(m_head); }
    const_iterator end() const { return m_items.cend(); }

    void reserve(size_t n) { m_items.reserve(m_head + n); }
    void push_back(T item) { m_items.push_back(std::move(item)); }
    template<class... Args>
    T &emplace_back(Args &&...args) { return m_items.emplace_back(std::forward<Args>(args)...); }
    void pop_back()
    {
        m_items.pop_back();
        if (empty())
            clear();
    }
    void clear()
    {
        m_items.clear();
        m_head = 0;
    }
    iterator insert(iterator at, T item) { return m_items.insert(at, std::move(item)); }

    // Returns the place of the entry that followed the one removed.
    iterator erase(iterator at)
    {
        const std::ptrdiff_t before = at - begin();
        if (size_t(before) >= size() / 2)
            return m_items.erase(at);
        std::move_backward(begin(), at, at + 1);
        m_items[m_head] = T(); // let go at once what the slot out of the list held
        ++m_head;
        if (m_head > m_items.size() / 2) {
            // Most of the room is out of the list: give it back, as often as the list
            // has lost as many entries as it still holds.
            m_items.erase(m_items.begin(), m_items.begin() + std::ptrdiff_t(m_head));
            m_head = 0;
        }
        return begin() + before;
    }

    // Every entry, in order, as a plain list; this one is left empty.
    StepList<T> takeAll()
    {
        m_items.erase(m_items.begin(), m_items.begin() + std::ptrdiff_t(m_head));
        m_head = 0;
        return std::exchange(m_items, {});
    }

private:
    StepList<T> m_items;
    size_t m_head = 0; // the first entries of m_items that are out of the list
};

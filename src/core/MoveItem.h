#pragma once

#include <algorithm>
#include <vector>

namespace dialdex {

// Takes the item at `from` out and puts it back at `to`, the items between closing up; both indexes lie
// inside the vector.
template <typename T> void moveItem(std::vector<T>& items, size_t from, size_t to) {
    const auto first = items.begin();
    if (from < to)
        std::rotate(first + from, first + from + 1, first + to + 1);
    else if (to < from)
        std::rotate(first + to, first + from, first + from + 1);
}

} // namespace dialdex

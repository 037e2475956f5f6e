#pragma once

#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

namespace dialdex {

// Runs work(begin, end) over 0..count in parts on the machine's cores (this thread takes the first part), parts of
// at least minPart items; the parts are disjoint, so work that only reads shared data and writes its own items
// needs no locking.
template <typename Work> void parallelFor(size_t count, size_t minPart, Work&& work) {
    const size_t cores = std::max<size_t>(std::thread::hardware_concurrency(), 1);
    const size_t parts =
        std::max<size_t>(std::min(cores, std::min<size_t>(count / std::max<size_t>(minPart, 1), 8)), 1);
    if (parts == 1) {
        work(size_t{0}, count);
        return;
    }
    std::vector<std::thread> helpers;
    helpers.reserve(parts - 1);
    const auto bounds = [&](size_t part) { return count * part / parts; };
    for (size_t part = 1; part < parts; ++part)
        helpers.emplace_back([&work, begin = bounds(part), end = bounds(part + 1)] { work(begin, end); });
    work(size_t{0}, bounds(1));
    for (std::thread& helper : helpers)
        helper.join();
}

} // namespace dialdex

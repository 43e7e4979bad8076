// The best of many candidates whose score costs a search to learn, where a
// cheap bound says how high each score could be at most.
//
// Thread use: any.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <optional>
#include <span>
#include <vector>

// The candidate a walk in list order would keep when it takes the first
// scored candidate and then each one that scores strictly higher: the one of
// the highest score, the first in the list among equals; none when no
// candidate has a score. `score(index)` answers a candidate's score, or none
// when it does not count; `bounds[index]` must never be below that score.
// Candidates are asked from the highest bound down, and none is asked once
// its bound cannot beat the best score found, so a few searches replace the
// many of the plain walk.
template <typename TScore>
std::optional<size_t> ChooseBestBounded(std::span<const int64_t> bounds, TScore score)
{
    std::vector<size_t> order(bounds.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Stable: equal bounds keep the list's order.
    std::stable_sort(order.begin(), order.end(), [bounds](size_t a, size_t b) { return bounds[a] > bounds[b]; });
    std::optional<size_t> best;
    int64_t bestScore = 0;
    for (const size_t at : order) {
        if (best.has_value() && bounds[at] < bestScore)
            break;
        // An equal score wins only from earlier in the list.
        if (best.has_value() && bounds[at] == bestScore && at > *best)
            continue;
        const std::optional<int64_t> value = score(at);
        if (!value.has_value())
            continue;
        if (!best.has_value() || *value > bestScore || (*value == bestScore && at < *best)) {
            best = at;
            bestScore = *value;
        }
    }
    return best;
}

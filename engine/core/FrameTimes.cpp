/*
 * Sorts frame times into fixed bins and reads percentiles back by counting through them.
 */
#include "engine/core/FrameTimes.h"

#include <algorithm>
#include <cmath>

namespace eng {

void FrameTimes::Add(double seconds) {
    // Written as a negated test so that NaN also becomes 0.
    if (!(seconds > 0)) seconds = 0;
    const double bin = std::floor(seconds / kBinSeconds);
    // Compared as a double first, since casting a huge or infinite value to int is undefined.
    const int index = bin >= kBins - 1 ? kBins - 1 : static_cast<int>(bin);
    ++bins_[static_cast<size_t>(index)];
    ++count_;
    longest_ = std::max(longest_, seconds);
    last_ = seconds;
    total_ += seconds;
}

double FrameTimes::Percentile(double p) const {
    if (count_ == 0) return 0;
    p = std::clamp(p, 0.0, 1.0);
    // The frame of rank ceil(p·n) (at least the first) in sorted order.
    const int64_t rank = std::max<int64_t>(1, static_cast<int64_t>(std::ceil(p * static_cast<double>(count_))));
    int64_t seen = 0;
    for (int i = 0; i < kBins; ++i) {
        seen += bins_[static_cast<size_t>(i)];
        // Three frames of 12 µs fill bin 1, whose upper edge is 20 µs; the cap returns 12 µs.
        if (seen >= rank) return i == kBins - 1 ? longest_ : std::min(longest_, (i + 1) * kBinSeconds);
    }
    return longest_;
}

void FrameTimes::Reset() {
    bins_.fill(0);
    count_ = 0;
    longest_ = last_ = total_ = wait_ = 0;
}

}  // namespace eng

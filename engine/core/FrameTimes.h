#pragma once
/// The cost of each frame the runtime ran: the wall time from the start of Runtime::Frame to
/// its end, less the pacing wait inside it (the sleep that holds a window to its frame rate),
/// so that it says what the frame cost the machine, not what the display allowed.
///
/// Kept as a histogram of 10 µs bins up to 100 ms (longer frames share the last bin, and the
/// longest is kept exactly): a session of any length costs the same 40 KB, and a percentile is
/// exact to a bin.
#include <array>
#include <cstdint>

namespace eng {

class FrameTimes {
public:
    static constexpr double kBinSeconds = 10e-6;  ///< resolution of the percentiles
    static constexpr int kBins = 10000;           ///< bins of kBinSeconds; the last one also holds longer frames

    /// Records one frame of `seconds` (negative counts as 0).
    void Add(double seconds);
    /// Pacing wait of the frame being run, seconds; the runtime subtracts it when the frame ends.
    void AddWait(double seconds) { wait_ += seconds > 0 ? seconds : 0; }
    /// Takes the wait recorded since the last call (the runtime, at the end of a frame).
    double TakeWait() {
        const double w = wait_;
        wait_ = 0;
        return w;
    }

    int64_t count() const { return count_; }
    /// The frame time below which a share `p` (0..1) of the frames fall, seconds: the upper edge
    /// of the bin it falls in, or the longest frame when that is shorter; 0 with no frames.
    double Percentile(double p) const;
    double Median() const { return Percentile(0.5); }
    double longest() const { return longest_; }
    double last() const { return last_; }
    double total() const { return total_; }
    void Reset();

private:
    std::array<uint32_t, kBins> bins_{};
    int64_t count_ = 0;
    double longest_ = 0, last_ = 0, total_ = 0;
    double wait_ = 0;
};

}  // namespace eng

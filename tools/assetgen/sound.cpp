#include "tools/assetgen/sound.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace assetgen {
namespace {

// A small generator of our own with a fixed seed: the same noise on every run.
class Noise {
  public:
    double next() {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state_ >> 11) / static_cast<double>(1ULL << 53) * 2.0 - 1.0;
    }

  private:
    uint64_t state_ = 0x2545F4914F6CDD1DULL;
};

struct Partial {
    double ratio;
    double amplitude;
    double decay; // seconds to fall to 1/e
};

// Inharmonic partials of a small struck metal disc.
constexpr std::array<Partial, 6> kPartials = {{
    {1.00, 1.00, 0.070},
    {1.51, 0.62, 0.050},
    {2.16, 0.44, 0.036},
    {2.79, 0.30, 0.026},
    {3.47, 0.18, 0.018},
    {4.21, 0.10, 0.012},
}};

double strike(double t, double base, double level, Noise& noise) {
    if (t < 0) {
        return 0;
    }
    double v = 0;
    for (const Partial& partial : kPartials) {
        v += partial.amplitude * std::exp(-t / partial.decay) *
             std::sin(2 * std::numbers::pi * base * partial.ratio * t);
    }
    // The tick of the contact itself: a few milliseconds of bright noise.
    v += 0.5 * noise.next() * std::exp(-t / 0.0015);
    const double attack = std::min(1.0, t / 0.0008);
    return level * attack * v;
}

} // namespace

std::vector<int16_t> synthesiseClink() {
    constexpr double kLength = 0.200;
    const int count = static_cast<int>(kLength * kSampleRate);
    Noise first;
    Noise second;
    std::vector<double> wave(static_cast<size_t>(count));
    double peak = 0;
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        // The coin lands, then settles with a softer, slightly higher touch.
        double v = strike(t, 2350.0, 1.0, first) + strike(t - 0.052, 2420.0, 0.42, second);
        // Fade out over the last 20 ms so the sound ends on silence.
        const double tail = (kLength - t) / 0.020;
        v *= std::clamp(tail, 0.0, 1.0);
        wave[static_cast<size_t>(i)] = v;
        peak = std::max(peak, std::abs(v));
    }
    std::vector<int16_t> samples(static_cast<size_t>(count));
    const double gain = 0.6 * 32767.0 / peak;
    for (int i = 0; i < count; ++i) {
        samples[static_cast<size_t>(i)] =
            static_cast<int16_t>(std::lround(wave[static_cast<size_t>(i)] * gain));
    }
    return samples;
}

} // namespace assetgen

/*
 * Reduces a picture to a palette and one index per pixel, and turns such a result back into a
 * full-colour image. Visible colours are counted, the palette is filled from them by median cut
 * and k-means if they do not all fit, and then each visible pixel takes its nearest entry. Fixed
 * colours stay at the front throughout, which lets callers rely on index 0. Ordered containers, a
 * stable sort and strict comparisons make equal input give equal output.
 */
#include "tools/assetgen/quantize.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>

namespace assetgen {
namespace {

// Channel weights: the eye tells greens apart best, blues worst.
constexpr std::array<double, 3> kWeight = {3.0, 4.0, 2.0};

// One distinct colour with the number of pixels that have it, so the work below grows with the
// colours and not with the picture's area.
struct Sample {
    std::array<double, 3> rgb;
    double count;
};

std::array<double, 3> channels(QRgb c) {
    return {double(qRed(c)), double(qGreen(c)), double(qBlue(c))};
}

// Squared and weighted, without a root, since results are just compared with each other. A
// difference of 10 counts 400 in green but 200 in blue.
double distance(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    double d = 0;
    for (int k = 0; k < 3; ++k) {
        d += kWeight[k] * (a[k] - b[k]) * (a[k] - b[k]);
    }
    return d;
}

QRgb toRgb(const std::array<double, 3>& c) {
    auto channel = [](double v) { return std::clamp(static_cast<int>(std::lround(v)), 0, 255); };
    return qRgb(channel(c[0]), channel(c[1]), channel(c[2]));
}

// Splits the samples into `boxes` groups, always cutting the group with the widest weighted
// spread (range times the square root of its pixel count) at its weighted median.
std::vector<std::array<double, 3>> medianCut(std::vector<Sample> samples, int boxes) {
    std::vector<std::vector<Sample>> groups{std::move(samples)};
    while (static_cast<int>(groups.size()) < boxes) {
        // Stays -1 when no group has two different colours left to part.
        int best = -1;
        int bestAxis = 0;
        double bestScore = 0;
        for (int g = 0; g < static_cast<int>(groups.size()); ++g) {
            if (groups[g].size() < 2) {
                continue;
            }
            double total = 0;
            for (const Sample& s : groups[g]) {
                total += s.count;
            }
            for (int axis = 0; axis < 3; ++axis) {
                double lo = 255;
                double hi = 0;
                for (const Sample& s : groups[g]) {
                    lo = std::min(lo, s.rgb[axis]);
                    hi = std::max(hi, s.rgb[axis]);
                }
                // The root of the weight matches the scale of distance(), which is squared. A
                // green range of 100 over 400 pixels scores 100 * 2 * 20 = 4000.
                const double score = (hi - lo) * std::sqrt(kWeight[axis]) * std::sqrt(total);
                if (score > bestScore) {
                    bestScore = score;
                    best = g;
                    bestAxis = axis;
                }
            }
        }
        // Fewer distinct colours than boxes: the result is then shorter than asked for.
        if (best < 0) {
            break;
        }
        std::vector<Sample>& group = groups[best];
        std::stable_sort(group.begin(), group.end(), [bestAxis](const Sample& a, const Sample& b) {
            return a.rgb[bestAxis] < b.rgb[bestAxis];
        });
        double total = 0;
        for (const Sample& s : group) {
            total += s.count;
        }
        double run = 0;
        size_t cut = 1;
        // Stopping one short of the end leaves both halves non-empty. Counts 5, 1, 1, 1 cut after
        // the first sample, where 5 reaches half of 8; counts 1, 1, 1, 5 never reach it before the
        // last sample and cut after the third.
        for (size_t i = 0; i + 1 < group.size(); ++i) {
            run += group[i].count;
            cut = i + 1;
            if (run >= total / 2) {
                break;
            }
        }
        // The upper part is copied before the group is shortened. The push_back comes last because
        // it may move the groups and leave the reference `group` dangling.
        std::vector<Sample> upper(group.begin() + static_cast<long>(cut), group.end());
        group.resize(cut);
        groups.push_back(std::move(upper));
    }
    std::vector<std::array<double, 3>> centres;
    for (const auto& group : groups) {
        std::array<double, 3> sum{0, 0, 0};
        double total = 0;
        for (const Sample& s : group) {
            for (int k = 0; k < 3; ++k) {
                sum[k] += s.rgb[k] * s.count;
            }
            total += s.count;
        }
        // Means are weighted by pixel count; no group is empty here, so total is above zero.
        centres.push_back({sum[0] / total, sum[1] / total, sum[2] / total});
    }
    return centres;
}

// On equal distance the lower index wins, which favours fixed colours over chosen ones.
int nearest(const std::vector<QRgb>& palette, QRgb colour) {
    const auto c = channels(colour);
    int best = 0;
    double bestDistance = std::numeric_limits<double>::max();
    for (int i = 0; i < static_cast<int>(palette.size()); ++i) {
        const double d = distance(c, channels(palette[i]));
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

} // namespace

IndexedImage quantize(const QImage& source, int colours, const std::vector<QRgb>& fixed,
                      const std::vector<bool>& hidden) {
    // From here on alpha plays no part; transparency reaches this function just through `hidden`,
    // which needs width * height entries unless it is empty.
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    IndexedImage out;
    out.width = image.width();
    out.height = image.height();
    out.palette = fixed;

    auto isHidden = [&](int x, int y) {
        return !hidden.empty() && hidden[static_cast<size_t>(y * out.width + x)];
    };

    // Histogram of the visible colours, in a fixed order.
    std::map<QRgb, double> histogram;
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            if (!isHidden(x, y)) {
                // Forcing full alpha makes the keys comparable with opaque fixed colours in the
                // search below.
                histogram[image.pixel(x, y) | 0xff000000u] += 1;
            }
        }
    }
    std::vector<Sample> samples;
    for (const auto& [colour, count] : histogram) {
        // Fixed colours already have their entry, so their pixels must not pull a chosen one
        // towards them.
        if (std::find(fixed.begin(), fixed.end(), colour) == fixed.end()) {
            samples.push_back({channels(colour), count});
        }
    }

    const int free = colours - static_cast<int>(fixed.size());
    // With enough room each colour keeps its exact value. For 15 colours with one fixed, up to 14
    // others fit this way.
    if (static_cast<int>(samples.size()) <= free) {
        for (const Sample& s : samples) {
            out.palette.push_back(toRgb(s.rgb));
        }
    } else {
        std::vector<std::array<double, 3>> centres = medianCut(samples, free);
        // k-means: every sample joins its nearest entry; the fixed entries never move.
        for (int round = 0; round < 12; ++round) {
            std::vector<std::array<double, 3>> sums(centres.size(), {0, 0, 0});
            std::vector<double> totals(centres.size(), 0);
            for (const Sample& s : samples) {
                int best = -1;
                double bestDistance = std::numeric_limits<double>::max();
                // Fixed entries set the distance to beat but leave best at -1, so samples they
                // serve at least as well do not affect any centre.
                for (QRgb f : fixed) {
                    bestDistance = std::min(bestDistance, distance(s.rgb, channels(f)));
                }
                for (int i = 0; i < static_cast<int>(centres.size()); ++i) {
                    const double d = distance(s.rgb, centres[i]);
                    if (d < bestDistance) {
                        bestDistance = d;
                        best = i;
                    }
                }
                if (best >= 0) {
                    for (int k = 0; k < 3; ++k) {
                        sums[best][k] += s.rgb[k] * s.count;
                    }
                    totals[best] += s.count;
                }
            }
            for (size_t i = 0; i < centres.size(); ++i) {
                // A centre that won no samples keeps its position, which also avoids dividing by
                // zero.
                if (totals[i] > 0) {
                    centres[i] = {sums[i][0] / totals[i], sums[i][1] / totals[i],
                                  sums[i][2] / totals[i]};
                }
            }
        }
        for (const auto& c : centres) {
            out.palette.push_back(toRgb(c));
        }
    }

    // Every entry different, and exactly `colours` of them.
    std::vector<QRgb> unique;
    // Rounding can make two centres the same colour. Keeping the first of each leaves the fixed
    // entries in place.
    for (QRgb c : out.palette) {
        if (std::find(unique.begin(), unique.end(), c) == unique.end()) {
            unique.push_back(c);
        }
    }
    // Tries 0, 17, 34 up to 255, then 16, 33 and so on. As 17 is odd, the steps modulo 256 reach
    // all 256 greys before repeating, so the loop can fill any palette of up to 256 colours.
    for (int grey = 0; static_cast<int>(unique.size()) < colours; grey += 17) {
        const QRgb filler = qRgb(grey % 256, grey % 256, grey % 256);
        if (std::find(unique.begin(), unique.end(), filler) == unique.end()) {
            unique.push_back(filler);
        }
    }
    out.palette = unique;

    out.pixels.resize(static_cast<size_t>(out.width * out.height));
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            // The search covers the whole palette, fillers included. Indices fit in a byte as long
            // as `colours` is at most 256.
            out.pixels[static_cast<size_t>(y * out.width + x)] =
                static_cast<uint8_t>(isHidden(x, y) ? 0 : nearest(out.palette, image.pixel(x, y)));
        }
    }
    return out;
}

// Looks up each index without a range check, so pixels must stay below the palette size. Going
// through the palette shows the colours that remain after reduction, which is how the contact
// sheet gets its cell pictures.
QImage expand(const IndexedImage& image) {
    QImage out(image.width, image.height, QImage::Format_RGB32);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            out.setPixel(x, y,
                         image.palette[image.pixels[static_cast<size_t>(y * image.width + x)]]);
        }
    }
    return out;
}

} // namespace assetgen

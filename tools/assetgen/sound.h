// The coin-turning sound.
#pragma once

#include <cstdint>
#include <vector>

namespace assetgen {

constexpr int kSampleRate = 44100;

// A light metallic clink, under 300 ms, mono.
std::vector<int16_t> synthesiseClink();

} // namespace assetgen

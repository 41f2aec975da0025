// The board's counts and sizes: 15 pictures on 6 columns by 5 rows of 35-pixel
// cells, and the number of pictures of the two coin animations. Everything in the program that
// counts pictures or cells, or sizes the board, takes its numbers from here.
#pragma once

#include <cstdint>

namespace duplora {

constexpr std::int32_t kColumns = 6;
constexpr std::int32_t kRows = 5;
constexpr std::int32_t kCellSize = 35; // cell (c, r) has its pixel origin at (35c, 35r)
constexpr std::int32_t kPictures = 15; // picture numbers 0 to 14
constexpr std::int32_t kCells = kColumns * kRows;
constexpr std::int32_t kFlipPictures = 4;   // anim0 .. anim3: a coin turning
constexpr std::int32_t kVanishPictures = 5; // acertou0 .. acertou4: a coin shrinking away
constexpr std::int32_t kBoardWidth = kColumns * kCellSize; // 210
constexpr std::int32_t kBoardHeight = kRows * kCellSize;   // 175

static_assert(kCells == 2 * kPictures, "the board holds exactly two coins of every picture");

} // namespace duplora

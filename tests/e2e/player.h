// A player bot for the end-to-end tests: plays a game by memory through the
// real window, every face read from the screen.
#pragma once

#include "tests/e2e/game.h"

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace e2e {

using namespace std::chrono_literals;

// How a player turns a coin: a click on it by default. `inset` pixels of each
// cell's edge are left out of every look at the board (where a keyboard
// player's focus frame is drawn).
struct Hands {
    std::function<void(int col, int row)> turn;
    int inset = 0;
};

// Plays a game by memory: every face read from the screen, pairs matched.
class Player {
  public:
    Player(Desktop& desk, Game& game, Hands hands = {})
        : desk_(desk), game_(game), hands_(std::move(hands)) {
        for (int row = 0; row < kRows; ++row) {
            for (int col = 0; col < kCols; ++col) {
                unknown_.push_back({col, row});
            }
        }
    }

    // Plays until one pair is left to find; the last pair is left to the caller.
    void PlayAllButTheLastPair() {
        while (found_ < 14) {
            Step();
        }
    }

    // Turns the last pair (all its faces are known or the two last coins).
    void TurnTheLastPair() {
        std::vector<Cell> left;
        for (auto& k : known_) {
            left.push_back(k.cell);
        }
        for (auto& u : unknown_) {
            left.push_back(u);
        }
        if (left.size() != 2) {
            throw std::runtime_error("not two coins left");
        }
        Order(left[0], left[1]);
        First(left[0]);
        // The last judgement opens the win message at once: only wait for the turn.
        Click(left[1]);
    }

    // Picks up a game in any state from the screen: coin backs are unknown,
    // faces are known (two of them the unequal pair still face up, one the first
    // coin of a turn, which is then finished), cells showing `empty` are found
    // pairs. Throws when the board is no state a game can be in.
    void Resume(const Image& empty) {
        unknown_.clear();
        known_.clear();
        pending_.clear();
        int gone = 0;
        for (int row = 0; row < kRows; ++row) {
            for (int col = 0; col < kCols; ++col) {
                Image cell = Look(col, row);
                if (cell == Back()) {
                    unknown_.push_back({col, row});
                } else if (cell == empty) {
                    ++gone;
                } else {
                    known_.push_back({{col, row}, cell});
                }
            }
        }
        if (gone % 2 != 0 || known_.size() > 2 ||
            (known_.size() == 2 && known_[0].face == known_[1].face)) {
            throw std::runtime_error("the board shows " + std::to_string(gone) +
                                     " empty cells and " + std::to_string(known_.size()) +
                                     " faces: no state of a game");
        }
        found_ = gone / 2;
        if (known_.size() == 2) {
            pending_ = {known_[0].cell, known_[1].cell};
        } else if (known_.size() == 1) {
            // The second coin of the turn begun.
            Known first = known_[0];
            known_.clear();
            Cell v = unknown_.front();
            unknown_.erase(unknown_.begin());
            Image fv = Second(v);
            // A pair is found when both show the same: both faces, or both a
            // frame of the vanish caught while a loaded program stalls in it.
            if (fv == first.face || Look(first.cell.col, first.cell.row) == fv) {
                ++found_;
                lastFound_ = v;
            } else {
                if (!(Look(first.cell.col, first.cell.row) == first.face)) {
                    throw std::runtime_error(
                        "the first coin of an unequal pair did not stay face up");
                }
                known_.push_back(first);
                known_.push_back({v, fv});
                pending_ = {first.cell, v};
            }
        }
    }

    // The cell as the player looks at it.
    Image Look(int col, int row) {
        Image cell = game_.Cell(col, row);
        const int in = hands_.inset;
        return in > 0 ? cell.Crop({in, in, kCell - 2 * in, kCell - 2 * in}) : cell;
    }
    Image Back() {
        const int in = hands_.inset;
        return in > 0 ? game_.back().Crop({in, in, kCell - 2 * in, kCell - 2 * in})
                      : game_.back();
    }

    int found() const { return found_; }
    // How long the board must stay unchanged before a turned coin counts as
    // come to rest (longer for a slow program).
    void SetSettle(Ms settle) { settle_ = settle; }
    // What a cell of a found pair shows (once a pair has been found).
    Image Empty() { return Look(lastFound_.col, lastFound_.row); }

    // Plays until at least one pair is found (from a fresh board).
    void FindAPair() {
        while (found_ == 0) {
            Step();
        }
    }

  private:
    struct Cell {
        int col, row;
        bool operator==(const Cell&) const = default;
    };
    struct Known {
        Cell cell;
        Image face;
    };

    void Step() {
        // A pair whose faces are both known.
        for (std::size_t i = 0; i < known_.size(); ++i) {
            for (std::size_t j = i + 1; j < known_.size(); ++j) {
                if (known_[i].face == known_[j].face) {
                    Cell a = known_[i].cell, b = known_[j].cell;
                    known_.erase(known_.begin() + static_cast<long>(j));
                    known_.erase(known_.begin() + static_cast<long>(i));
                    Order(a, b);
                    First(a);
                    Matched(a, b);
                    return;
                }
            }
        }
        Cell u = unknown_.front();
        unknown_.erase(unknown_.begin());
        Image fu = First(u);
        for (std::size_t i = 0; i < known_.size(); ++i) {
            if (known_[i].face == fu) {
                Cell k = known_[i].cell;
                known_.erase(known_.begin() + static_cast<long>(i));
                Matched(u, k);
                return;
            }
        }
        Cell v = unknown_.front();
        unknown_.erase(unknown_.begin());
        Image fv = Second(v);
        if (Look(u.col, u.row) == fv) {
            ++found_; // both vanished: the same picture
            lastFound_ = u;
            return;
        }
        if (!(Look(u.col, u.row) == fu)) {
            throw std::runtime_error("the first coin of an unequal pair did not stay face up");
        }
        known_.push_back({u, fu});
        known_.push_back({v, fv});
        pending_ = {u, v};
    }

    // The first click of a turn must not fall on the pair still face up.
    void Order(Cell& a, Cell& b) {
        if (std::find(pending_.begin(), pending_.end(), a) != pending_.end()) {
            std::swap(a, b);
        }
    }

    void WaitBack(Cell c) {
        if (!desk_.WaitUntil([&] { return Look(c.col, c.row) == Back(); }, 30s)) {
            throw std::runtime_error("cell " + std::to_string(c.col) + ", " +
                                     std::to_string(c.row) + " did not show its back");
        }
    }

    // Turns the coin with the player's own hands; the cell once it has changed
    // and come to rest, or nothing.
    std::optional<Image> TurnBy(Cell c) {
        if (!hands_.turn) {
            return game_.Turn(c.col, c.row);
        }
        Image before = Look(c.col, c.row);
        hands_.turn(c.col, c.row);
        if (!desk_.WaitUntil([&] { return !(Look(c.col, c.row) == before); }, 30s)) {
            return std::nullopt;
        }
        game_.WaitBoardQuiet(300ms, 30s);
        return Look(c.col, c.row);
    }

    Image Turn(Cell c) {
        WaitBack(c);
        auto img = TurnBy(c);
        if (!img) {
            throw std::runtime_error("cell " + std::to_string(c.col) + ", " +
                                     std::to_string(c.row) + " did not turn");
        }
        if (settle_ > Ms(300)) {
            // A slow program (under valgrind) may pause longer between frames.
            game_.WaitBoardQuiet(settle_, Ms(120000));
            return Look(c.col, c.row);
        }
        return *img;
    }

    void Click(Cell c) {
        WaitBack(c);
        if (hands_.turn) {
            hands_.turn(c.col, c.row);
            return;
        }
        Rect r = CellRect(c.col, c.row);
        game_.Click(r.x + 17, r.y + 17);
    }

    Image First(Cell c) {
        Image face = Turn(c);
        pending_.clear();
        if (face == Back()) {
            throw std::runtime_error("a turned coin shows its back");
        }
        return face;
    }

    Image Second(Cell c) { return Turn(c); }

    void Matched(Cell a, Cell b) {
        Second(b);
        // A slow program may still be between the judgement and the vanish.
        if (!desk_.WaitUntil(
                [&] {
                    Image ia = Look(a.col, a.row);
                    return ia == Look(b.col, b.row) && !(ia == Back());
                },
                30s)) {
            throw std::runtime_error("a pair of equal faces did not vanish");
        }
        ++found_;
        lastFound_ = a;
    }

    Desktop& desk_;
    Game& game_;
    Hands hands_;
    std::vector<Cell> unknown_;
    std::vector<Known> known_;
    std::vector<Cell> pending_;
    int found_ = 0;
    Cell lastFound_{-1, -1};
    Ms settle_{300};
};

} // namespace e2e

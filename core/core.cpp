#include "core/core.h"

namespace duplora {

Core::Core(Presentation& p) {
    presentation = &p;
}

Core::Core(const Core& other) : CoreFields(other) {
    TakeFirstCoinOnOwnBoard(other);
}

Core& Core::operator=(const Core& other) {
    CoreFields::operator=(other);
    TakeFirstCoinOnOwnBoard(other);
    return *this;
}

// The first coin of the turn is a cell of the board it was turned on.
void Core::TakeFirstCoinOnOwnBoard(const Core& other) {
    for (std::int32_t column = 0; column < kColumns; ++column) {
        for (std::int32_t row = 0; row < kRows; ++row) {
            if (other.game.firstCoin == &other.Board[column][row]) {
                game.firstCoin = &Board[column][row];
            }
        }
    }
}

} // namespace duplora

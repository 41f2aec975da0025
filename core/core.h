// The link between the game core and the window that shows it.
#pragma once

#include "core/presentation.h"

namespace duplora {

// Installs the presentation through which the core draws, times, plays sounds
// and shows messages. It must be installed before any coin is created or drawn
// and before any game or turn operation; it is not owned.
void SetPresentation(Presentation* presentation);
Presentation* CurrentPresentation();

// Brings the whole core back to its state when the program starts: board
// cells and sprites not created, game state, animation state and generator
// state all zero. The installed presentation is kept.
void ResetCore();

} // namespace duplora

#pragma once

#include "GameState.h"
#include "Platform.h"

namespace pondwise {

// Picks the item of the loaded set that the next tadpole of the preview carries. Without one, a
// game draws every item alike, straight from the platform's chance.
class QuestionChooser {
  public:
    virtual ~QuestionChooser() = default;

    // An index from 0 to `state.QuestionCount` - 1; its chance comes from `platform`.
    virtual int Choose(const GameState& state, Platform& platform) = 0;
};

} // namespace pondwise

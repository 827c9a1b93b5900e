#include "Game.h"
#include "MenuChoices.h"

#include <utility>

namespace pondwise {

// Items beyond the loaded count keep what an earlier, longer set left there; no draw reaches
// them.
void Game::LoadProblemSet() {
    std::int16_t count = 0;
    ParseProblemSet(ProblemSetTextOf(state.ProblemSet, problemSets_), [&](ProblemItem item) {
        const auto i = static_cast<std::size_t>(count);
        state.Questions[i] = std::move(item.question);
        state.Answers[i] = std::move(item.answer);
        ++count;
        return count < GameState::kItemCapacity;
    });
    state.QuestionCount = count;
}

// Fills the preview with two independent draws: a pair may carry the same question twice.
void Game::DrawPreviewPair() {
    if (state.QuestionCount <= 0) {
        return;
    }
    for (std::size_t i = 0; i < 2; ++i) {
        const auto r =
            static_cast<std::size_t>(chooser_ != nullptr ? chooser_->Choose(state, platform_)
                                                         : platform_.Random(state.QuestionCount));
        state.NextQuestions[i] = state.Questions[r];
        state.NextAnswers[i] = state.Answers[r];
        view.preview[i].Caption = state.NextQuestions[i];
    }
}

} // namespace pondwise

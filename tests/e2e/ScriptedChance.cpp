// Linked only into the end-to-end tests' build of the program: its draws deal the scripted
// game, and each draw is written with the moment it was made to draws.log beside the program,
// so that the test knows when each pair was dealt.
#include "ChanceSource.h"
#include "ScriptedGame.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <ctime>

namespace pondwise {

namespace {

class ScriptedChance : public ChanceSource {
  public:
    ~ScriptedChance() override {
        if (log_ != nullptr) {
            std::fclose(log_);
        }
    }

    // The draw is the script's, bounded only as a fault in the script would need.
    int draw(int bound) override {
        const int value = scriptedDraw(drawn_++) % bound;
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        if (log_ == nullptr) {
            const QString path =
                QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("draws.log"));
            log_ = std::fopen(QFile::encodeName(path).constData(), "a");
        }
        if (log_ != nullptr) {
            std::fprintf(log_, "%d %d %.3f\n", bound, value,
                         static_cast<double>(now.tv_sec) * 1e3 +
                             static_cast<double>(now.tv_nsec) / 1e6);
            std::fflush(log_);
        }
        return value;
    }

  private:
    std::size_t drawn_ = 0;
    std::FILE* log_ = nullptr;
};

} // namespace

std::unique_ptr<ChanceSource> newChanceSource() {
    return std::make_unique<ScriptedChance>();
}

} // namespace pondwise

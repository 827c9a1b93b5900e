#include "ChanceSource.h"

#include <QRandomGenerator>
#include <random>

namespace pondwise {

namespace {

// Seeded once per run from the system's entropy source.
class SystemChance : public ChanceSource {
  public:
    // Uniform over [0, bound) with no bias at all, also where bound does not divide 2^32.
    int draw(int bound) override {
        std::uniform_int_distribution<int> value(0, bound - 1);
        return value(random_);
    }

  private:
    QRandomGenerator random_{QRandomGenerator::system()->generate()};
};

} // namespace

std::unique_ptr<ChanceSource> newChanceSource() {
    return std::make_unique<SystemChance>();
}

} // namespace pondwise

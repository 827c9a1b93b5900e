#pragma once

#include <QtGlobal>
#include <thread>
#include <vector>

namespace pondwise {

// Prepares, on a thread of its own, what the first frame needs that does not need the display:
// the system's font configuration, whose hundred-odd files fontconfig parses before the first
// caption can be measured, and the two large pictures of the empty board. Started at the top
// of main(), that work runs while the application connects to the display.
class FirstFrameWarmUp {
  public:
    FirstFrameWarmUp();
    ~FirstFrameWarmUp();
    FirstFrameWarmUp(const FirstFrameWarmUp&) = delete;
    FirstFrameWarmUp& operator=(const FirstFrameWarmUp&) = delete;

    // Once the screen is known: on a sharper one, decodes the large pictures drawn for it on a
    // thread of its own, while the window is being made.
    void prepareForScreen(qreal devicePixelRatio);

    // Returns once everything is prepared, so that nothing is loaded a second time.
    void wait();

  private:
    std::thread thread_;
    std::vector<std::thread> sharper_;
};

} // namespace pondwise

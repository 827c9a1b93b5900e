#pragma once

#include <QObject>

class MutedGameTest : public QObject {
    Q_OBJECT

  public:
    // `channels`: how many the sink's monitor is recorded with; the first is analysed.
    explicit MutedGameTest(int channels) : channels_(channels) {}

  private slots:
    void switchedOffBeforeTheGame();
    void switchedOffWhileTheEndSoundPlays();

  private:
    int channels_;
};

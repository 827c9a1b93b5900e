/*
 * Qt Test calls initTestCase first and then the other private slots in the order they are
 * declared, all on one object. The watchers, the scripted game and the samples and sounds kept in
 * the members can therefore be shared from slot to slot.
 */
#pragma once

#include "Hearing.h"
#include "ScriptedPlay.h"
#include "Watchers.h"

#include <QObject>
#include <memory>
#include <vector>

class GameWindow;

class ServerGameTest : public QObject {
    Q_OBJECT

  public:
    explicit ServerGameTest(const MonitorTraits& monitor);
    ~ServerGameTest() override;

  private slots:
    void initTestCase();
    void streamsPlayTheGameSounds();
    void gameKeptItsPace();
    void gameEndsOnce();
    void rewardSoundHeardWhole();
    void meetingSoundsHeardAtTheirMeetings();
    void newSoundCutsOffTheOld();
    void silentBetweenSounds();

  private:
    MonitorTraits monitor_;
    WindowWatch windows_;
    StreamWatch streams_;
    std::unique_ptr<SinkRecording> recording_;
    std::unique_ptr<GameWindow> window_;
    ScriptedPlan plan_;
    PlayedGame game_;
    double endMs_ = 0;
    std::vector<float> samples_;
    std::vector<Heard> heard_;
};

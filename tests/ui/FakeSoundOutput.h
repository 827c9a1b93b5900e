#pragma once

#include "SoundOutput.h"

#include <QString>
#include <QStringList>
#include <memory>

// A sound output that only writes down what it was asked to do, into a log the test keeps:
// "start 11025" for a sound at that rate, "stop" for a cut-off.
class FakeSoundOutput : public pondwise::SoundOutput {
  public:
    explicit FakeSoundOutput(std::shared_ptr<QStringList> log) : log_(std::move(log)) {}

    void start(const QByteArray& /*samples*/, int sampleRate, int /*channels*/) override {
        log_->append(QStringLiteral("start %1").arg(sampleRate));
    }
    void stop() override { log_->append(QStringLiteral("stop")); }

  private:
    std::shared_ptr<QStringList> log_;
};

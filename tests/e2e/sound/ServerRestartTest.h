/*
 * Qt Test runs the one private slot, which records with channels_ channels.
 */
#pragma once

#include <QObject>

class ServerRestartTest : public QObject {
    Q_OBJECT

  public:
    explicit ServerRestartTest(int channels) : channels_(channels) {}

  private slots:
    void serverFrozenThenGoneThenBack();

  private:
    int channels_;
};

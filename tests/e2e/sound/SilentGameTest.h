/*
 * Qt Test finds the private slot and runs it.
 */
#pragma once

#include <QObject>

class SilentGameTest : public QObject {
    Q_OBJECT

  private slots:
    void silentWithoutServer();
};

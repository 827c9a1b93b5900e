/*
 * Keeps one boolean in QSettings: both functions open the same organisation, program and key, so a
 * saved switch is found again, and reading gives true while nothing is stored.
 */
#include "SoundSetting.h"

#include <QSettings>

namespace pondwise {

namespace {
const QString kOrganisation = QStringLiteral("Pondwise");
const QString kProgram = QStringLiteral("Pondwise");
const QString kSoundKey = QStringLiteral("sound/on");
} // namespace

bool soundSwitchedOn() {
    const QSettings settings(kOrganisation, kProgram);
    return settings.value(kSoundKey, true).toBool();
}

void rememberSoundSwitch(bool on) {
    QSettings settings(kOrganisation, kProgram);
    settings.setValue(kSoundKey, on);
}

} // namespace pondwise

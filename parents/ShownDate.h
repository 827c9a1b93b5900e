#pragma once

#include <QDateTime>
#include <QString>

namespace pondwise {

// A date and time as the language shown writes them, whatever the system's locale: under the
// C locale Qt would write an English date inside a Chinese window.
QString ShownDate(const QDateTime& at);

} // namespace pondwise

#pragma once

namespace pondwise {

// Whether the player left the sound on, kept between runs in the user's configuration folder.
// On until switched off.
bool soundSwitchedOn();
void rememberSoundSwitch(bool on);

} // namespace pondwise

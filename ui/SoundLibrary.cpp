// The entry point of the sound library, the only symbol the program looks up in it.
#include "PulseOutput.h"

extern "C" __attribute__((visibility("default"))) pondwise::SoundOutput*
pondwise_new_sound_output() {
    return new pondwise::PulseOutput;
}

#pragma once

#include <QByteArray>
#include <QImage>
#include <cstdint>
#include <vector>

// The file formats the generator writes by hand, so every byte is known.
namespace assetgen {

// A whole RIFF WAV file: uncompressed PCM, mono, 8 bits a sample.
QByteArray wavFile(const std::vector<std::uint8_t>& samples, int sampleRate);

// An ICO file holding the 32 x 32 icon twice, in 24-bit colour and in the 16 colours of
// the standard palette, each with a 1-bit transparency mask made from the alpha channel.
QByteArray icoFile(const QImage& fullColour, const QImage& sixteenColour);

} // namespace assetgen

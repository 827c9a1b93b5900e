#pragma once

#include <cstdint>
#include <vector>

// The game's two sounds as 8-bit unsigned mono samples.
namespace assetgen {

constexpr int kJingleRate = 22050;
constexpr int kRewardRate = 11025;

// 104: 0.75 s, a rising jingle of clear tones between 175 and 880 Hz.
std::vector<std::uint8_t> makeJingle();
// 106: 2.0 s of applause that swells for 0.6 s, stays loud and fades at the end.
std::vector<std::uint8_t> makeReward();

} // namespace assetgen

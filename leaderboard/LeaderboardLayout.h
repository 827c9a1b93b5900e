#pragma once

#include <QRect>

// The leaderboard window as designed, in pixels of its client area.
namespace pondwise::leaderboard_layout {

inline constexpr int kClientWidth = 312;
inline constexpr int kClientHeight = 339;

inline constexpr QRect kLabt{24, 16, 217, 25};
inline constexpr QRect kText1{24, 40, 217, 25};
inline constexpr QRect kCommand1{256, 40, 41, 25};

// Row i of the list has its top edge at kFirstRowTop + kRowPitch * i.
inline constexpr int kFirstRowTop = 80;
inline constexpr int kRowPitch = 24;
inline constexpr int kRowHeight = 25;
inline constexpr int kNameLeft = 24;
inline constexpr int kNameWidth = 81;
inline constexpr int kScoreLeft = 152;
inline constexpr int kScoreWidth = 89;

inline constexpr int kLabtPointSize = 9;

} // namespace pondwise::leaderboard_layout

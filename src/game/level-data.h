#pragma once
// The terrain profile: heights of the map from left to right.
constexpr int kLevelArraySize = 1049;
constexpr int kLevelArrayDataMin = 43;
constexpr int kLevelArrayDataMax = 350;
extern const int level_array_data[kLevelArraySize];

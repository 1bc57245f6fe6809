// The device object's status (0 to 19), which the driver consults before a
// recovery and on a crash restart. Any thread.
#pragma once

int getDeviceStatus();

// The statuses the engine itself reports.
inline constexpr int kStatusNotResponding = 1;
inline constexpr int kStatusDeviceLost = 2;
inline constexpr int kStatusChannelFailed = 4;
inline constexpr int kStatusRestart = 5;
inline constexpr int kStatusNotRegistered = 7;
inline constexpr int kStatusSuspending = 8;
inline constexpr int kStatusBackInService = 9;
inline constexpr int kStatusWokeWithoutModem = 10;
inline constexpr int kStatusSimPinRequired = 13;
inline constexpr int kStatusSimPukRequired = 14;
inline constexpr int kStatusRegistered = 16;
inline constexpr int kStatusRunning = 17;

#pragma once

#include "sdk/lap.h"

// Capacity of a lap's recorded channels while the lap is recorded. A new lap reserves the
// length the previous one reached, so its samples are not copied again and again while the
// channels grow; a finished lap gives back capacity well beyond its samples (an over-long
// reservation, or the doubling of a lap that ran longer), so the laps of a long recording
// hold little more than their samples. Neither changes a sample or a channel's length, nor
// touches a channel whose samples another copy shares; a reservation larger than a channel can
// hold (Qt 5 keeps a vector in at most INT_MAX bytes) is not made.
void reserveChannels(Lapvane::SDK::Lap &lap, int length);
void releaseSpareCapacity(Lapvane::SDK::Lap &lap);

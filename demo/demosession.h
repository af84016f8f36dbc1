#pragma once

#include <QByteArray>

// The demo recording: a practice session at a made-up circuit. The player's car leaves its
// pit stall, drives an out lap and three flying laps and returns to its stall, recorded at
// 60 records a second. The same bytes come out on every run.
QByteArray demoRecording();

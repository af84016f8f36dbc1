#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

// One telemetry variable of the generated recording.
struct BenchVariable
{
    QString name;
    int type = 4; // IbtVarType value
    int count = 1;
    QString unit;
};

// The variable set the generated recording carries: the names, types, counts and units of a
// real recording's descriptors when `path` names a readable one, else a stand-in of the same
// shape (191 floats, 53 ints, 24 bools, 5 doubles, 3 bit fields, one float array of 6).
// `origin` tells which.
QVector<BenchVariable> benchVariables(const QString &path, QString *origin);
QVector<BenchVariable> standInVariables();

// A session description of real size and shape (about 14 KB): the weekend, the session, the
// cameras, the drivers with the player's car at index 0, the split times and the car setup.
QByteArray benchSessionDescription();

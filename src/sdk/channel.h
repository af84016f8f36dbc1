#pragma once

#include "sdk/validity.h"

#include <QString>
#include <QVector>

namespace Lapvane {
namespace SDK {

// The samples of one channel. Indexes are the caller's to keep within range.
class Channel
{
public:
    Channel() = default;

    double sample(int index) const { return samples.at(index); }
    // Overwrites in place (detaching a shared vector); never grows the vector.
    void setSample(int index, double value) { samples[index] = value; }
    bool isValid(int index) const { return isValidValue(samples.at(index)); }

    QString unit() const { return m_unit; }
    void setUnit(const QString &unit) { m_unit = unit; }

    QVector<double> samples;

private:
    QString m_unit;
};

} // namespace SDK
} // namespace Lapvane

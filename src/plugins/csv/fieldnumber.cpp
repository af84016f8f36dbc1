#include "plugins/csv/fieldnumber.h"

#include <cstdint>

namespace {

// Powers of ten up to 1e15, all exact doubles.
const double kPow10[]
    = { 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15 };
const int kMaxDigits = 15; // below 2^53, so the integer is exact

} // namespace

double fieldNumber(const QStringRef &field)
{
    const QChar *p = field.unicode();
    const QChar *end = p + field.size();
    const bool negative = p != end && *p == QLatin1Char('-');
    if (negative)
        ++p;
    std::uint64_t mantissa = 0;
    int digits = 0;
    int decimals = -1; // digits after the point; -1 while there is no point
    for (; p != end; ++p) {
        const ushort c = p->unicode();
        if (c >= '0' && c <= '9') {
            mantissa = mantissa * 10 + (c - '0');
            ++digits;
            if (decimals >= 0)
                ++decimals;
        } else if (c == '.' && decimals < 0 && digits > 0) {
            decimals = 0;
        } else {
            break;
        }
    }
    if (p != end || digits == 0 || digits > kMaxDigits || decimals == 0)
        return field.toDouble();
    const double value = double(mantissa) / kPow10[decimals < 0 ? 0 : decimals];
    return negative ? -value : value;
}

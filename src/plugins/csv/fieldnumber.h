#pragma once

#include <QStringRef>

// QStringRef::toDouble() of a data field, with the plain decimals exports are made of
// ("-12.345", "0", "100.000": an optional minus, up to 15 digits, at most one point between
// digits) computed directly: the digits as an exact integer divided by an exact power of ten
// is the correctly rounded value, as the general conversion gives it. Every other form,
// including white space, signs, exponents and longer numbers, goes to toDouble() itself.
double fieldNumber(const QStringRef &field);

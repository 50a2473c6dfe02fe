#pragma once

#include "JsonBody.h"

#include <QString>

// How the dashboard writes numbers.

// Fixed-point with exactly `decimals` digits after the point, rounded to
// nearest with halves away from zero (judged on the number's exact binary
// value), without grouping: 58.25 -> "58.3", 64.6 with 0 decimals -> "65".
QString formatFixed(double value, int decimals);

// A JSON value's own text form: an integer as sent (512), a real in the
// shortest form that reads back to the same value with at least one digit
// after the point (512.0, 1536.75), a text unchanged.
QString ownTextForm(const Json& value);

// A JSON number as a real; 0 for null, absent or anything else.
double realOrZero(const Json& object, const char* key);

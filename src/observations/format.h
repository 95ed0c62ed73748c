#pragma once
// Numbers as the user reads them: the decimal comma of the Czech user interface.
#include <QString>

// printf's "%*.*f" with "," for the decimal point: FormatFixed(8.639, 5, 1) == "  8,6".
QString FormatFixed(double value, int width, int precision);

// A temperature as the readings show it: FormatFixed(value, width, 1), except that a value that
// rounds to zero from below (-0.04, a negative zero) is written as the zero it is, "  0,0", never
// "-0,0". Every other value keeps its sign: -0.05 is " -0,1".
QString FormatTemperature(double value, int width);

// The shortest general form: up to 15 significant digits, no trailing zeros, decimal comma
// (35.2 -> "35,2", -20 -> "-20", 0 -> "0"). A negative zero is written "0".
QString FormatShortest(double value);

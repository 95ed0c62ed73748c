/*
 * Numbers are printed with a point first and then given the decimal comma, and the temperature
 * form builds on the fixed-width one.
 */
#include "format.h"

QString FormatFixed(double value, int width, int precision)
{
    QString text = QString::asprintf("%*.*f", width, precision, value);
    return text.replace(u'.', u',');
}

QString FormatTemperature(double value, int width)
{
    const QString text = FormatFixed(value, width, 1);
    // Testing the rounded text catches every value that would print as minus zero.
    if (text.trimmed() == QLatin1String("-0,0"))
        return FormatFixed(0.0, width, 1);
    return text;
}

QString FormatShortest(double value)
{
    if (value == 0.0)
        value = 0.0; // drops the sign of a negative zero
    QString text = QString::number(value, 'g', 15);
    return text.replace(u'.', u',');
}

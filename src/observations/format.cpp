#include "format.h"

QString FormatFixed(double value, int width, int precision)
{
    QString text = QString::asprintf("%*.*f", width, precision, value);
    return text.replace(u'.', u',');
}

QString FormatShortest(double value)
{
    if (value == 0.0)
        value = 0.0; // drops the sign of a negative zero
    QString text = QString::number(value, 'g', 15);
    return text.replace(u'.', u',');
}

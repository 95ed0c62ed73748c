/*
 * A single forward scan reads an optional sign and digits from the raw bytes, and every rejected
 * input ends in 0, the same result as a real zero.
 */
#include "summertime.h"

#include <limits>

namespace {
bool isBlankOrBreak(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
} // namespace

int ParseSummerTimeOffset(const QByteArray& content)
{
    qsizetype pos = 0;
    const qsizetype size = content.size();
    while (pos < size && isBlankOrBreak(content[pos]))
        ++pos;
    bool negative = false;
    if (pos < size && (content[pos] == '+' || content[pos] == '-')) {
        negative = content[pos] == '-';
        ++pos;
    }
    const qsizetype digitsStart = pos;
    long long magnitude = 0;
    for (; pos < size && content[pos] >= '0' && content[pos] <= '9'; ++pos) {
        magnitude = magnitude * 10 + (content[pos] - '0');
        // One above the int maximum must pass here, since -2147483648 is valid; stopping there
        // also keeps magnitude from overflowing.
        if (magnitude > static_cast<long long>(std::numeric_limits<int>::max()) + 1)
            return 0;
    }
    if (pos == digitsStart || (pos < size && !isBlankOrBreak(content[pos])))
        return 0;
    const long long value = negative ? -magnitude : magnitude;
    // Catches +2147483648, which the loop lets through.
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return 0;
    return static_cast<int>(value);
}

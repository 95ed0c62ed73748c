#pragma once
// The check of a server host as the user types it in the data-sources window: a host name or an
// IPv4 address with an optional port ("www.example.cz", "127.0.0.1:8080"), or the same after
// "http://" or "https://" (which then sets the scheme of every address of that server). Nothing
// else: no path, query, user, password, blanks or control characters. Pure: no network.
#include <QString>

inline constexpr int ServerHostMaxLength = 300;

// "" when text is such a host; otherwise one plain Czech sentence saying what is wrong.
QString ServerHostProblem(const QString& text);

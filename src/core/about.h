#pragma once
// The about lines shown by the settings and help windows. The product and authorship lines are
// fixed; the contact lines name the maker's data server, whose pages (the station pages, the
// explanations, the download page) the widget links to: its host as the web address, and the
// mailbox every web host keeps for its site (RFC 2142: webmaster@) as the e-mail address.
#include <QString>

namespace About {
// Hosts longer than this are cut with "…": the lines keep their designed width.
inline constexpr int MaxHostShown = 40;

QString productLine();
QString authorLine();
// dataHost: the data server's host setting as stored ("meteo.example.cz",
// "http://127.0.0.1:18080"). "e-mail : webmaster@meteo.example.cz"; an IP address in brackets;
// "e-mail : " alone when the setting names no host.
QString emailLine(const QString& dataHost);
// The host with its port when one is given ("meteo.example.cz", "127.0.0.1:18080"); "" for none.
QString webLine(const QString& dataHost);
} // namespace About

#pragma once
// The about lines shown by the settings and help windows (product line fixed; the contact lines
// are ours to choose).
#include <QString>

namespace About {
QString productLine();
QString authorLine();
QString emailLine();
QString webLine();
} // namespace About

#pragma once
// For the download tests: a file's bytes read back, a previous file written beforehand, and the one
// result of a download's or probe's callback.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>
#include <functional>

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

inline void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
}

// Records the one result of a callback, and how many times it came.
struct Outcome
{
    int calls = 0;
    bool ok = false;
    std::function<void(bool)> callback()
    {
        return [this](bool value) {
            ++calls;
            ok = value;
        };
    }
};

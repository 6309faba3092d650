#pragma once
// The screen the offscreen tests run on. Qt's offscreen screen is 800 x 600 unless told otherwise,
// smaller than the application's screen area; the tests run on a 1920 x 1200 desk, where the
// window opens at one point per pixel, unless INKWRIGHT_TEST_SCREEN ("1366x768") names another.
// useTestScreen() is called before the application object is made and answers the file that
// testScreenTaken() removes once it is.

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>

namespace test_support {

inline QString useTestScreen()
{
    if (qgetenv("QT_QPA_PLATFORM") != "offscreen")
        return {};
    QByteArray size = qgetenv("INKWRIGHT_TEST_SCREEN");
    if (size.isEmpty())
        size = "1920x1200";
    const QList<QByteArray> parts = size.split('x');
    if (parts.size() != 2)
        return {};
    const QString path = QDir::temp().filePath(QStringLiteral("inkwright-screen-%1.json").arg(QCoreApplication::applicationPid()));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    file.write("{\"synchronousWindowSystemEvents\": false, \"windowFrameMargins\": false, \"screens\": [{\"name\": "
               "\"test\", \"x\": 0, \"y\": 0, \"width\": " + parts[0] + ", \"height\": " + parts[1] +
               ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}");
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + path.toUtf8());
    return path;
}

// The file goes, and the platform is named as it was: a program the tests start (a helper, this
// program again for a test that needs a process of its own) makes its own screen rather than
// looking for a file that is gone.
inline void testScreenTaken(const QString& path)
{
    if (path.isEmpty())
        return;
    QFile::remove(path);
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace test_support

#pragma once
// A temporary home folder (INKWRIGHT_HOME) for one test: settings, Documents, Application Support
// and the store file all start absent, so "toolSide" and "UIStyle" start absent too. The home the
// process had comes back when the test ends.

#include "kit/foundation/user_defaults.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <filesystem>

class SettingsHome {
public:
    SettingsHome()
    {
        old_ = qgetenv("INKWRIGHT_HOME");
        qputenv("INKWRIGHT_HOME", dir_.path().toUtf8());
        kit::UserDefaults::resetStandard();
    }
    ~SettingsHome()
    {
        if (old_.isNull())
            qunsetenv("INKWRIGHT_HOME");
        else
            qputenv("INKWRIGHT_HOME", old_);
        kit::UserDefaults::resetStandard();
    }
    SettingsHome(const SettingsHome&) = delete;
    SettingsHome& operator=(const SettingsHome&) = delete;

    kit::UserDefaults& defaults() { return kit::UserDefaults::standard(); }

    // The home folder, as QTemporaryDir gives it and as a filesystem path.
    QString path() const { return dir_.path(); }
    std::filesystem::path root() const { return dir_.path().toStdString(); }
    // The Documents folder inside the home (not made here).
    std::filesystem::path documents() const { return root() / "Documents"; }

private:
    QTemporaryDir dir_;
    QByteArray old_;
};

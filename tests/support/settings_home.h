#pragma once
// Settings in a temporary home folder for one test, so "toolSide" and "UIStyle" start absent.

#include "kit/foundation/user_defaults.h"

#include <QByteArray>
#include <QTemporaryDir>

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
    kit::UserDefaults& defaults() { return kit::UserDefaults::standard(); }

private:
    QTemporaryDir dir_;
    QByteArray old_;
};

#pragma once
// The application's settings: a flat set of keys in one INI file. An absent key reads as 0, 0.0,
// false, the empty string or an invalid date; nothing is registered as a default.

#include <QDateTime>
#include <QString>

#include <filesystem>
#include <memory>

class QSettings;

namespace kit {

class UserDefaults {
public:
    // The settings of the running application (kit::paths::settingsFile()).
    static UserDefaults& standard();
    // Drops the shared instance, so the next standard() reopens the file (tests change
    // INKWRIGHT_HOME between cases).
    static void resetStandard();

    explicit UserDefaults(const std::filesystem::path& file);
    ~UserDefaults();

    int integerForKey(const QString& key) const;
    double floatForKey(const QString& key) const;
    bool boolForKey(const QString& key) const;
    QString stringForKey(const QString& key) const;
    QDateTime dateForKey(const QString& key) const;
    bool contains(const QString& key) const;

    void setInteger(const QString& key, int value);
    void setFloat(const QString& key, double value);
    void setBool(const QString& key, bool value);
    void setString(const QString& key, const QString& value);
    void setDate(const QString& key, const QDateTime& value);
    void remove(const QString& key);

    // Writes pending changes to the file; false when the file could not be written.
    bool synchronize();

private:
    std::unique_ptr<QSettings> settings_;
};

} // namespace kit

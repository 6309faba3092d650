/*
 * Wraps a QSettings in INI format. The shared instance is created at the first standard() call
 * from paths::settingsFile(), and resetStandard() destroys it so the next call reopens the file.
 * Getters convert the stored value, so an absent or unconvertible key yields the type's zero
 * value.
 */
#include "kit/foundation/user_defaults.h"

#include "kit/foundation/paths.h"

#include <QSettings>

namespace kit {

namespace {
std::unique_ptr<UserDefaults>& sharedInstance()
{
    static std::unique_ptr<UserDefaults> instance;
    // A reference returned by standard() is no longer valid after resetStandard().
    return instance;
}
} // namespace

UserDefaults& UserDefaults::standard()
{
    auto& instance = sharedInstance();
    // The file path is read only here, so a later change to INKWRIGHT_HOME takes effect only after
    // resetStandard().
    if (!instance)
        instance = std::make_unique<UserDefaults>(paths::settingsFile());
    return *instance;
}

void UserDefaults::resetStandard()
{
    sharedInstance().reset();
}

UserDefaults::UserDefaults(const std::filesystem::path& file)
    : settings_(std::make_unique<QSettings>(QString::fromStdString(file.string()), QSettings::IniFormat))
{
}

UserDefaults::~UserDefaults() = default;

int UserDefaults::integerForKey(const QString& key) const
{
    // A stored text that is not a number, such as "abc", reads as 0.
    return settings_->value(key).toInt();
}

double UserDefaults::floatForKey(const QString& key) const
{
    return settings_->value(key).toDouble();
}

bool UserDefaults::boolForKey(const QString& key) const
{
    // INI values come back as text; "false", "0" and the empty text read as false, other text as
    // true.
    return settings_->value(key).toBool();
}

QString UserDefaults::stringForKey(const QString& key) const
{
    return settings_->value(key).toString();
}

QDateTime UserDefaults::dateForKey(const QString& key) const
{
    return settings_->value(key).toDateTime();
}

bool UserDefaults::contains(const QString& key) const
{
    return settings_->contains(key);
}

// Setters change QSettings' in-memory state; the file is written at synchronize() or when
// QSettings writes on its own or is destroyed.
void UserDefaults::setInteger(const QString& key, int value) { settings_->setValue(key, value); }
void UserDefaults::setFloat(const QString& key, double value) { settings_->setValue(key, value); }
void UserDefaults::setBool(const QString& key, bool value) { settings_->setValue(key, value); }
void UserDefaults::setString(const QString& key, const QString& value) { settings_->setValue(key, value); }
void UserDefaults::setDate(const QString& key, const QDateTime& value) { settings_->setValue(key, value); }
void UserDefaults::remove(const QString& key) { settings_->remove(key); }

bool UserDefaults::synchronize()
{
    // sync() writes pending changes and also reloads changes made to the file by others.
    settings_->sync();
    return settings_->status() == QSettings::NoError;
}

} // namespace kit

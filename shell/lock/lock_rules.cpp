#include "shell/lock/lock_rules.h"

#include "kit/foundation/user_defaults.h"

#include <algorithm>

namespace lock {

bool isLocked(const kit::UserDefaults& defaults)
{
    return defaults.integerForKey(QString::fromLatin1(kLockedKey)) == 1;
}

bool passwordMatches(const QString& typed, const QString& stored)
{
    // Every code unit of the longer text is visited whatever the outcome, so that how long the
    // check takes tells nothing about how much of a guess was right.
    const qsizetype n = std::max(typed.size(), stored.size());
    unsigned difference = typed.size() == stored.size() ? 0u : 1u;
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned a = i < typed.size() ? typed.at(i).unicode() : 0u;
        const unsigned b = i < stored.size() ? stored.at(i).unicode() : 0u;
        difference |= a ^ b;
    }
    return difference == 0;
}

LockSave decideLockSave(const LockEntries& entries)
{
    if (!entries.switchOn)
        return LockSave::TurnOff;
    // Characters as people count them: a character beyond the 16-bit range is one, not two.
    auto length = [](const QString& text) { return text.toUcs4().size(); };
    const bool valid = length(entries.password) >= kMinimumPasswordLength && entries.password == entries.password2
        && length(entries.email) >= kMinimumEmailLength;
    return valid ? LockSave::TurnOn : LockSave::Refuse;
}

LookControlStart lookControlStart(int uiStyle)
{
    switch (uiStyle) {
    case 0:
        return {0, true, QColor(120, 120, 200), 0};
    case 1:
        return {1, true, QColor(153, 102, 51), 1}; // the platform's brown (0.6, 0.4, 0.2)
    default:
        return {};
    }
}

std::optional<int> lookForSegment(int segment)
{
    if (segment == 0 || segment == 1)
        return segment;
    return std::nullopt;
}

QString toolbarNotificationForLook(int look)
{
    return look == 1 ? QStringLiteral("setToolbarBrown") : QStringLiteral("setToolbarGray");
}

QColor switchOnTint()
{
    return QColor(40, 40, 180);
}

} // namespace lock

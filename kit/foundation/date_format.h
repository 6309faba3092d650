#pragma once
// Dates as people read them, in the current locale and time zone.

#include <QDateTime>
#include <QString>

namespace kit {

enum class DateStyle { None, Short, Medium, Long };

// The date and time in the given styles of the current locale (ICU's patterns), e.g. for
// English (United States) Medium/Medium: "Dec 14, 2026, 5:43:05 PM".
QString formatDate(const QDateTime& when, DateStyle date, DateStyle time);
// The same in an explicit locale ("en_US", "de_DE"); for tests and for keys that must not depend on
// the machine.
QString formatDate(const QDateTime& when, DateStyle date, DateStyle time, const QString& locale);
// A fixed ICU pattern such as "MMM dd yyyy HH-mm-ss", with the current locale's month names.
QString formatDatePattern(const QDateTime& when, const QString& pattern);
// A date template ("skeleton") such as "EdMMM": the fields it names, in the order and punctuation
// of the current locale (e.g. "Mon, Dec 14" in English (United States)).
QString formatDateTemplate(const QDateTime& when, const QString& skeleton);
QString formatDateTemplate(const QDateTime& when, const QString& skeleton, const QString& locale);

} // namespace kit

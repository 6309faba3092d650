/*
 * Formats a QDateTime with ICU's C date API and falls back to QLocale when ICU cannot open a
 * formatter. Each public function builds a UDateFormat from ICU styles, from a fixed pattern, or
 * from the pattern ICU's generator picks for a skeleton. It then hands that formatter to the
 * internal format(), which writes the text into a growing UTF-16 buffer and closes the formatter.
 * When a skeleton fails at any step, formatDateTemplate formats with the skeleton itself as the
 * pattern.
 */
#include "kit/foundation/date_format.h"

#include <QLocale>

#include <unicode/udat.h>
#include <unicode/udatpg.h>
#include <unicode/ustring.h>

#include <vector>

namespace kit {

namespace {
UDateFormatStyle icuStyle(DateStyle s)
{
    switch (s) {
    case DateStyle::None: return UDAT_NONE;
    case DateStyle::Short: return UDAT_SHORT;
    case DateStyle::Medium: return UDAT_MEDIUM;
    case DateStyle::Long: return UDAT_LONG;
    }
    // Reached only for a value outside the enum's four, which then shows neither date nor time.
    return UDAT_NONE;
}

// Takes ownership of fmt and closes it on every path, so callers must not touch it afterwards.
// Returns an empty string on an ICU failure.
QString format(UDateFormat* fmt, const QDateTime& when, UErrorCode& status)
{
    // Most results fit in 128 units. On overflow ICU returns the length it needed: for 150, the
    // buffer grows to 151 (room for the terminator) and the call is retried. status must be reset
    // first, because ICU functions do nothing while status already holds a failure.
    std::vector<UChar> buffer(128);
    const UDate millis = static_cast<UDate>(when.toMSecsSinceEpoch());
    int32_t len = udat_format(fmt, millis, buffer.data(), int32_t(buffer.size()), nullptr, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        status = U_ZERO_ERROR;
        buffer.resize(len + 1);
        len = udat_format(fmt, millis, buffer.data(), int32_t(buffer.size()), nullptr, &status);
    }
    udat_close(fmt);
    if (U_FAILURE(status))
        return {};
    // len counts the units written, without the terminator.
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer.data()), len);
}
} // namespace

QString formatDate(const QDateTime& when, DateStyle date, DateStyle time, const QString& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    const QByteArray loc = locale.toUtf8();
    // ICU takes the time style before the date style. A null zone ID selects ICU's default time
    // zone.
    UDateFormat* fmt = udat_open(icuStyle(time), icuStyle(date), loc.constData(), nullptr, -1, nullptr, 0, &status);
    if (U_FAILURE(status))
        return QLocale(locale).toString(when, QLocale::ShortFormat);
    return format(fmt, when, status);
}

QString formatDate(const QDateTime& when, DateStyle date, DateStyle time)
{
    return formatDate(when, date, time, QLocale::system().name());
}

QString formatDatePattern(const QDateTime& when, const QString& pattern)
{
    UErrorCode status = U_ZERO_ERROR;
    const QByteArray loc = QLocale::system().name().toUtf8();
    const std::u16string pat = pattern.toStdU16String();
    UDateFormat* fmt = udat_open(UDAT_PATTERN, UDAT_PATTERN, loc.constData(), nullptr, -1,
                                 reinterpret_cast<const UChar*>(pat.data()), int32_t(pat.size()), &status);
    if (U_FAILURE(status))
        return QLocale::system().toString(when, pattern);
    return format(fmt, when, status);
}

// Asks ICU for the best pattern matching the skeleton in the given locale, then formats with it.
// The buffer grows and retries exactly as in format(). Every failure falls back to
// formatDatePattern, which uses the system locale, not locale.
QString formatDateTemplate(const QDateTime& when, const QString& skeleton, const QString& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    const QByteArray loc = locale.toUtf8();
    UDateTimePatternGenerator* generator = udatpg_open(loc.constData(), &status);
    if (U_FAILURE(status))
        return formatDatePattern(when, skeleton);
    const std::u16string skel = skeleton.toStdU16String();
    std::vector<UChar> pattern(64);
    int32_t len = udatpg_getBestPattern(generator, reinterpret_cast<const UChar*>(skel.data()), int32_t(skel.size()),
                                        pattern.data(), int32_t(pattern.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        status = U_ZERO_ERROR;
        pattern.resize(len + 1);
        len = udatpg_getBestPattern(generator, reinterpret_cast<const UChar*>(skel.data()), int32_t(skel.size()),
                                    pattern.data(), int32_t(pattern.size()), &status);
    }
    // The generator can be closed here because the pattern already lies in our own buffer.
    udatpg_close(generator);
    if (U_FAILURE(status))
        return formatDatePattern(when, skeleton);
    UDateFormat* fmt = udat_open(UDAT_PATTERN, UDAT_PATTERN, loc.constData(), nullptr, -1, pattern.data(), len, &status);
    if (U_FAILURE(status))
        return formatDatePattern(when, skeleton);
    return format(fmt, when, status);
}

QString formatDateTemplate(const QDateTime& when, const QString& skeleton)
{
    return formatDateTemplate(when, skeleton, QLocale::system().name());
}

} // namespace kit

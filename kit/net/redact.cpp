/*
 * Cuts secrets out of text meant for logs: addresses lose their user part, query and fragment,
 * then secret-looking name=value pairs and Bearer/Basic credentials are blanked.
 */
#include "kit/net/redact.h"

#include <QRegularExpression>

namespace kit::net {

QString redactedUrl(const QUrl& url)
{
    // An address that does not parse, or has no scheme, shows none of its parts.
    if (!url.isValid() || url.scheme().isEmpty())
        return QStringLiteral("(address)");
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment).toString(QUrl::FullyEncoded);
}

QString redacted(const QString& text)
{
    // An address runs from its scheme to the first blank or quote.
    static const QRegularExpression address(QStringLiteral(R"([A-Za-z][A-Za-z0-9+.-]*://[^\s"'<>]+)"));
    static const QRegularExpression secretPair(
        QStringLiteral(R"(((?:pass(?:word)?|[a-z_]*key|[a-z_]*token|secret|code|e?mail|user(?:name)?|auth[a-z_]*)=)[^&\s"'<>]*)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression scheme(QStringLiteral(R"(\b(Bearer|Basic)\s+\S+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString out;
    qsizetype from = 0;
    // Addresses are rewritten first, so pairs in their queries vanish with the query; the pair
    // pattern then catches pairs outside addresses.
    for (auto it = address.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(from, m.capturedStart() - from);
        out += redactedUrl(QUrl(m.captured(), QUrl::TolerantMode));
        from = m.capturedEnd();
    }
    out += text.mid(from);
    // The first group keeps the name and "=": "password=abc" becomes "password=(hidden)".
    out.replace(secretPair, QStringLiteral("\\1(hidden)"));
    out.replace(scheme, QStringLiteral("\\1 (hidden)"));
    return out;
}

} // namespace kit::net

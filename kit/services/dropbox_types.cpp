/*
 * Builds the log line for a failed Dropbox call, checks file names and paths before they are used
 * or sent, compares paths without regard to case, and writes the JSON for the request header in
 * ASCII only. These are free functions with no shared state. The name and path checks share one
 * control-character test, and dropboxApiArg escapes everything outside printable ASCII.
 */
#include "kit/services/dropbox_types.h"

#include <QJsonDocument>

namespace kit::services {

namespace {

// Maps each kind to a short phrase for description(); the return after the switch covers a value
// outside the enumerators, such as one cast from an integer.
QString kindName(DropboxError::Kind kind)
{
    switch (kind) {
    case DropboxError::Kind::NotLinked: return QStringLiteral("not linked");
    case DropboxError::Kind::Unauthorized: return QStringLiteral("link refused");
    case DropboxError::Kind::Network: return QStringLiteral("no connection");
    case DropboxError::Kind::NotFound: return QStringLiteral("not found");
    case DropboxError::Kind::Conflict: return QStringLiteral("conflict");
    case DropboxError::Kind::InvalidPath: return QStringLiteral("invalid path");
    case DropboxError::Kind::RateLimited: return QStringLiteral("too many calls");
    case DropboxError::Kind::Service: return QStringLiteral("service error");
    case DropboxError::Kind::BadReply: return QStringLiteral("bad reply");
    case DropboxError::Kind::LocalFile: return QStringLiteral("local file");
    }
    return QStringLiteral("error");
}

bool isControl(char16_t c)
{
    // Matches the C0 range, NUL included, and DEL; C1 controls (0x80 to 0x9f) pass.
    return c < 0x20 || c == 0x7f;
}

} // namespace

QString DropboxError::description() const
{
    QString text = QStringLiteral("Dropbox: %1").arg(kindName(kind));
    // A status of 0 means no answer arrived, so no HTTP part is added: kind NotFound, status 409
    // and summary "path/not_found/.." give "Dropbox: not found (HTTP 409): path/not_found/..".
    // Only the summary's first 120 UTF-16 units are kept.
    if (httpStatus != 0)
        text += QStringLiteral(" (HTTP %1)").arg(httpStatus);
    // The summary names the error's kind ("path/not_found/..."), never the path itself.
    if (!summary.isEmpty())
        text += QStringLiteral(": ") + summary.left(120);
    return text;
}

bool isPlainFileName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || isControl(c.unicode()))
            return false;
    }
    // The limit counts UTF-8 bytes, not characters: 128 copies of "é" take 256 bytes and are
    // refused though only 128 long.
    return name.toUtf8().size() <= 255;
}

bool dropboxApiPath(const QString& path, QString* out)
{
    // The root is checked before the split, which would otherwise see one empty part and refuse
    // it.
    if (path == QLatin1String("/")) {
        *out = QString();
        return true;
    }
    if (!path.startsWith(QLatin1Char('/')))
        return false;
    // Splitting after the leading slash turns a doubled or trailing slash into an empty part:
    // "/a//b" gives "a", "", "b" and is refused.
    const QStringList parts = path.mid(1).split(QLatin1Char('/'));
    for (const QString& part : parts) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
        for (const QChar c : part)
            if (isControl(c.unicode()))
                return false;
    }
    *out = path;
    return true;
}

bool sameDropboxPath(const QString& a, const QString& b)
{
    // An empty a never matches, not even an empty b.
    return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
}

QByteArray dropboxApiArg(const QJsonObject& args)
{
    // Decoding back to QString makes the loop walk UTF-16 units rather than UTF-8 bytes; quotes
    // and backslashes were already escaped by the JSON writer and pass through unchanged.
    const QString json = QString::fromUtf8(QJsonDocument(args).toJson(QJsonDocument::Compact));
    QByteArray out;
    out.reserve(json.size());
    for (const QChar c : json) {
        const char16_t u = c.unicode();
        if (u >= 0x20 && u < 0x7f) {
            out += char(u);
        } else {
            // UTF-16 units as they are: a character outside the basic plane becomes its surrogate
            // pair, as JSON wants it.
            out += "\\u" + QByteArray::number(u, 16).rightJustified(4, '0');
        }
    }
    return out;
}

} // namespace kit::services

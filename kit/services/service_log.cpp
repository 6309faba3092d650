/*
 * Appends one tab-separated event line per call to a single file, opening the file afresh each
 * time so nothing stays open between records. standard() hands out one shared instance whose path
 * is fixed at its first use.
 */
#include "kit/services/service_log.h"

#include "kit/foundation/log.h"
#include "kit/foundation/paths.h"

#include <QDateTime>
#include <QFile>

namespace kit::services {

namespace {
// Flattens a field so it cannot break the line or shift the columns: "a\tb\nc" becomes "a b c".
QString field(QString text)
{
    text.replace('\t', ' ').replace('\n', ' ').replace('\r', ' ');
    return text;
}
} // namespace

ServiceLog& ServiceLog::standard()
{
    static ServiceLog log(kit::paths::applicationSupport() / "services.log");
    return log;
}

ServiceLog::ServiceLog(std::filesystem::path file)
    : file_(std::move(file))
{
}

bool ServiceLog::record(const QString& client, const QString& event, const QString& detail)
{
    kit::paths::ensureDirectory(file_.parent_path());
    QFile out(QString::fromStdString(file_.string()));
    // A failed open is reported under one fixed logOnce key, whatever the path.
    if (!out.open(QIODevice::Append | QIODevice::Text)) {
        kit::logOnce("service-log", QStringLiteral("Service log unwritable: %1").arg(out.fileName()));
        return false;
    }
    const QString line = QStringLiteral("%1\t%2\t%3\t%4\n")
                             .arg(QDateTime::currentDateTimeUtc().toString(Qt::ISODate), field(client), field(event), field(detail));
    return out.write(line.toUtf8()) >= 0;
}

} // namespace kit::services

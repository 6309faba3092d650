/*
 * Decides which file names the two PDF pickers list and turns a chosen file into the file URL
 * stored in the shared state's `launchURL`. Both filters share extensionOf: the Documents filter
 * matches only "pdf" or "PDF", and the Dropbox filter lower-cases first. pdfImportUrl
 * percent-encodes each folder of the path and the name separately. The two setLaunchUrl functions
 * differ only in where the folder path comes from.
 */
#include "shell/pickers/pdf_choices.h"

#include "kit/foundation/paths.h"
#include "kit/services/dropbox_types.h"
#include "shell/app_delegate/shared_editing_state.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <system_error>

namespace pickers {

namespace {

// What follows the last ".", or "" without one.
QString extensionOf(const QString& name)
{
    // Only the last dot counts: "a.b.pdf" gives "pdf", "readme" gives "", and "name." gives ""
    // because mid past the end is empty.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1);
}

} // namespace

bool isDocumentsPdfName(const QString& name)
{
    const QString extension = extensionOf(name);
    return extension == QLatin1String("pdf") || extension == QLatin1String("PDF");
}

std::vector<QString> documentsPdfNames(const std::filesystem::path& folder)
{
    std::vector<QString> names;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    // The error_code overloads never throw: a folder that cannot be opened yields no names, and a
    // failed step ends the loop with the names found so far.
    for (const std::filesystem::directory_iterator end; !ec && it != end; it.increment(ec)) {
        const std::string raw = it->path().filename().native();
        const QString name = QFile::decodeName(QByteArray::fromStdString(raw));
        // A name whose bytes do not survive decoding and re-encoding is skipped, since a URL built
        // from the decoded name would not lead back to this file.
        if (QFile::encodeName(name).toStdString() != raw)
            continue;
        if (isDocumentsPdfName(name))
            names.push_back(name);
    }
    return names;
}

std::vector<QString> dropboxPdfNames(const kit::services::DropboxMetadata& folder)
{
    std::vector<QString> names;
    if (!folder.isDirectory)
        return names;
    for (const auto& entry : folder.contents)
        if (!entry.isDirectory && extensionOf(entry.filename).toLower() == QLatin1String("pdf"))
            names.push_back(entry.filename);
    return names;
}

QString percentEncodedSegment(const QString& text)
{
    // RFC 3986: a path segment holds the unreserved characters (left as they are by
    // toPercentEncoding), the sub-delimiters, ":" and "@"; everything else is escaped.
    return QString::fromLatin1(QUrl::toPercentEncoding(text, "!$&'()*+,;=:@"));
}

QString pdfImportUrl(const std::filesystem::path& documents, const QString& name)
{
    QString path;
    const QStringList folders = QFile::decodeName(QByteArray::fromStdString(documents.native()))
                                    .split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& folder : folders)
        path += QLatin1Char('/') + percentEncodedSegment(folder);
    // The two-argument arg substitutes in one pass, so escapes such as "%20" in path are never
    // taken for placeholders.
    return QStringLiteral("file://%1/%2").arg(path, percentEncodedSegment(name));
}

void setLaunchUrlToDocument(SharedEditingState& state, const QString& name)
{
    state.launchURL = pdfImportUrl(kit::paths::documents(), name);
}

void setLaunchUrlToFile(SharedEditingState& state, const QString& path)
{
    const QFileInfo file(path);
    state.launchURL = pdfImportUrl(QFile::encodeName(file.absolutePath()).toStdString(), file.fileName());
}

} // namespace pickers

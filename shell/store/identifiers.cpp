/*
 * Turns a creation time into a row key, makes it unique by appending " (n)" until neither the
 * context nor a live PadIDReservation holds it, and derives file names from keys. Reservations
 * share one process-wide multiset, so several can hold the same key at once and each release drops
 * only its own hold. File names replace separators and control characters; documentsChild refuses
 * them instead.
 */
#include "shell/store/identifiers.h"

#include "kit/foundation/date_format.h"
#include "kit/foundation/paths.h"
#include "shell/store/model.h"

#include <set>
#include <utility>

namespace shell::store {

QString keyText(const QDateTime& when)
{
    return kit::formatDate(when, kit::DateStyle::Medium, kit::DateStyle::Medium);
}

namespace {

// The notebook keys held by reservations now, each as often as it is held.
std::multiset<QString>& reservedPadIDs()
{
    // A function-local static, built on first use. A multiset rather than a set, so a key held by
    // two reservations stays reserved until both release it.
    static std::multiset<QString> keys;
    return keys;
}

} // namespace

QString makeUniqueKey(kit::store::Context& context, const char* entity, const char* keyAttribute,
                      const QDateTime& when)
{
    const QString base = keyText(when);
    // The attribute name is ours, never outside input; the key itself is bound.
    const QString format = QStringLiteral("(%1 == %@)").arg(QLatin1String(keyAttribute));
    // Reservations only ever hold notebook keys, so other entities are checked against the context
    // alone.
    const bool notebooks = qstrcmp(entity, entity::Pad) == 0;
    auto taken = [&](const QString& key) {
        return (notebooks && PadIDReservation::isReserved(key))
            || context.count(entity, kit::store::Predicate(format, {key})) > 0;
    };
    QString key = base;
    // The base text is tried as it stands and n starts at 2, so " (1)" never appears; when the
    // base and base " (2)" are both taken, the result is base " (3)".
    for (int n = 2; taken(key); ++n)
        key = QStringLiteral("%1 (%2)").arg(base).arg(n);
    return key;
}

PadIDReservation::PadIDReservation(QString padID) : padID_(std::move(padID))
{
    // An empty key is never inserted, matching release(), which treats an empty key as holding
    // nothing.
    if (!padID_.isEmpty())
        reservedPadIDs().insert(padID_);
}

// The moved-from object is left empty, so its destructor releases nothing and the key is counted
// once.
PadIDReservation::PadIDReservation(PadIDReservation&& other) noexcept : padID_(std::exchange(other.padID_, {})) {}

PadIDReservation& PadIDReservation::operator=(PadIDReservation&& other) noexcept
{
    // The self-move guard matters: release() would clear padID_ and the exchange would then bring
    // back an empty key, dropping the reservation.
    if (this != &other) {
        release();
        padID_ = std::exchange(other.padID_, {});
    }
    return *this;
}

PadIDReservation::~PadIDReservation()
{
    release();
}

bool PadIDReservation::isReserved(const QString& padID)
{
    return reservedPadIDs().contains(padID);
}

void PadIDReservation::release()
{
    if (padID_.isEmpty())
        return;
    auto& keys = reservedPadIDs();
    // Erasing by iterator removes one occurrence; erase(padID_) would remove every hold on the
    // key, including other reservations'.
    if (const auto it = keys.find(padID_); it != keys.end())
        keys.erase(it);
    // Clearing makes a later release(), such as the destructor's, do nothing.
    padID_.clear();
}

QString newPadID(kit::store::Context& context, const QDateTime& when)
{
    return makeUniqueKey(context, entity::Pad, pad::PadID, when);
}

QString newFolderID(kit::store::Context& context, const QDateTime& when)
{
    return makeUniqueKey(context, entity::Folder, folder::folderID, when);
}

QString newImageID(kit::store::Context& context, const QDateTime& when)
{
    return makeUniqueKey(context, entity::Image, image::imageID, when);
}

namespace {

bool isControl(QChar c)
{
    // Covers the ASCII controls, DEL, and any other character Unicode counts as a control.
    return c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Control;
}

bool acceptable(const QString& name)
{
    // 255 bytes is the longest name of a file on the file systems we run on.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") && name.toUtf8().size() <= 255;
}

} // namespace

std::optional<QString> fileNameForKey(const QString& key)
{
    QString name;
    name.reserve(key.size());
    for (QChar c : key) {
        // Each character is replaced one for one, so the length is kept: "5:43:05" becomes
        // "5.43.05".
        if (c == u':')
            name += u'.';
        else if (c == u'/' || c == u'\\')
            name += u'-';
        else if (isControl(c))
            name += u'_';
        else
            name += c;
    }
    // Checked after replacing, so an empty key or the key ".." is refused.
    if (!acceptable(name))
        return std::nullopt;
    return name;
}

std::optional<std::filesystem::path> notebookFolder(const QString& padId)
{
    const auto name = fileNameForKey(padId);
    if (!name)
        return std::nullopt;
    return kit::paths::documents() / name->toStdString();
}

std::optional<std::filesystem::path> documentsChild(const QString& name)
{
    if (!acceptable(name))
        return std::nullopt;
    // Characters are refused here rather than replaced; ":" is allowed through.
    for (QChar c : name)
        if (c == u'/' || c == u'\\' || isControl(c))
            return std::nullopt;
    return kit::paths::documents() / name.toStdString();
}

} // namespace shell::store

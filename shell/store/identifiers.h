#pragma once
// Keys and the file names made from them.
//
// A notebook's `PadID`, a folder's `folderID` and a placed image's `imageID` are the creation
// time as people read it (medium date and medium time of the current locale), e.g.
// "Dec 14, 2026, 5:43:05 PM". Two rows made in the same second would share that text, and since
// every dependent row names its notebook by the key, two notebooks would share pages; so a key
// that already exists in its entity gets " (2)", " (3)"... appended. Keys are compared only as
// whole strings and never read back as dates.

#include "kit/store/store.h"

#include <QDateTime>
#include <QString>

#include <filesystem>
#include <optional>

namespace shell::store {

// The creation-time text of when, in the current locale.
QString keyText(const QDateTime& when);

// A key for a new row of entity, unique among its keyAttribute values (unsaved rows of context
// included): keyText(when), or that text with the first free " (n)" appended, n from 2.
QString makeUniqueKey(kit::store::Context& context, const char* entity, const char* keyAttribute,
                      const QDateTime& when);
QString newPadID(kit::store::Context& context, const QDateTime& when);
QString newFolderID(kit::store::Context& context, const QDateTime& when);
QString newImageID(kit::store::Context& context, const QDateTime& when);

// A notebook key held for a notebook whose row is stored later than the rows that name it (an
// import stores its pages first and its notebook last): while the reservation lives,
// makeUniqueKey counts the key as taken, so a notebook made meanwhile, in the same second, gets
// another. Main thread only.
class PadIDReservation {
public:
    PadIDReservation() = default;
    explicit PadIDReservation(QString padID);
    PadIDReservation(PadIDReservation&& other) noexcept;
    PadIDReservation& operator=(PadIDReservation&& other) noexcept;
    ~PadIDReservation();

    const QString& padID() const { return padID_; }
    // Whether some reservation holds padID now.
    static bool isReserved(const QString& padID);

private:
    void release();
    QString padID_;
};

// The one file-name component made from key: every ":" becomes "." (so a notebook keeps the
// folder name it has always had), "/" and "\" become "-", control characters "_". Refused
// (nullopt) when the result is empty, "." or "..", or longer than a file name may be.
std::optional<QString> fileNameForKey(const QString& key);

// Documents/ followed by fileNameForKey(padId): the notebook's folder of recordings.
std::optional<std::filesystem::path> notebookFolder(const QString& padId);

// Documents/name for a name taken as it stands (for example a folder named by an unreplaced key),
// only when it is one plain component: not empty, ".", "..", nor containing "/", "\" or a control
// character. Nothing outside the Documents folder is ever named.
std::optional<std::filesystem::path> documentsChild(const QString& name);

} // namespace shell::store

#pragma once
// The string table: the English text of every key the screens show, read from the *.strings files
// in the "strings" folder of the bundled resources. The files use the familiar form
//
//     /* comment */
//     "ImportAlert" = "Import notebooks?";   // comment
//
// with the escapes \" \\ \n \t \r and \uXXXX. A key that is missing shows as the key itself and is
// logged once, so a forgotten text is visible but never stops a screen.

#include <QHash>
#include <QString>

#include <filesystem>

namespace kit {

// The text of key in the application's string table.
QString localized(const QString& key);

class StringTable {
public:
    // The table read from resources/strings, loaded on first use.
    static StringTable& shared();
    // Reloads the shared table from the current resource folder (tests).
    static void reloadShared();

    // Reads every *.strings file of folder, in name order (a key defined twice keeps the later
    // text). A malformed entry is logged with its file and line and skipped.
    void loadFolder(const std::filesystem::path& folder);
    // Adds the entries of one file's text; source names it in log lines. Returns how many entries
    // were read.
    int parse(const QString& text, const QString& source = {});

    bool contains(const QString& key) const { return entries_.contains(key); }
    // The text, or the key itself (logged once) when it is missing.
    QString text(const QString& key) const;
    int size() const { return static_cast<int>(entries_.size()); }

private:
    QHash<QString, QString> entries_;
};

} // namespace kit

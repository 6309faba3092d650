/*
 * Builds a key-to-text table from .strings files. loadFolder lists the folder, sorts the paths,
 * decodes each file (UTF-16 when it has a byte-order mark, else UTF-8) and hands the text to
 * parse. parse drives a Reader through key = value; entries and logs and skips malformed ones. The
 * shared table lives in one static slot: shared() creates and loads it on first call, and
 * reloadShared drops it so the next call reads the files again.
 */
#include "kit/ui/strings.h"

#include "kit/foundation/log.h"
#include "kit/foundation/paths.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace kit {

namespace {

std::unique_ptr<StringTable>& sharedSlot()
{
    static std::unique_ptr<StringTable> table;
    return table;
}

// A small reader over one file's text that keeps track of the line for error messages. It moves
// over runs of plain characters at once: every string of the application is read at its start.
class Reader {
public:
    // Holds a reference, so the text must outlive the Reader.
    explicit Reader(const QString& text) : s_(text) {}

    bool atEnd() const { return i_ >= s_.size(); }
    int line() const { return line_; }
    QChar peek() const { return atEnd() ? QChar() : s_[i_]; }
    QChar take()
    {
        // Callers call take only when not at the end; peek gives a null QChar there, which matches
        // none of the characters they test.
        const QChar c = s_[i_++];
        if (c == '\n')
            ++line_;
        return c;
    }

    // Skips white space and both kinds of comments. False on a comment that never ends.
    bool skipSpace()
    {
        while (!atEnd()) {
            if (peek().isSpace()) {
                take();
            } else if (startsWith(u"//")) {
                const qsizetype end = s_.indexOf(QLatin1Char('\n'), i_);
                // Stops at the newline, leaving it for the space loop to count, or at the end of
                // the text.
                moveTo(end < 0 ? s_.size() : end);
            } else if (startsWith(u"/*")) {
                const qsizetype end = s_.indexOf(QLatin1String("*/"), i_ + 2);
                if (end < 0) {
                    moveTo(s_.size());
                    // An unclosed block comment uses up the rest of the text.
                    return false;
                }
                moveTo(end + 2);
            } else {
                break;
            }
        }
        return true;
    }

    // A quoted string with its escapes, or a bare word of letters, digits, '_', '.' and '-'.
    std::optional<QString> token()
    {
        if (peek() != '"') {
            const qsizetype start = i_;
            while (!atEnd() && (peek().isLetterOrNumber() || peek() == '_' || peek() == '.' || peek() == '-'))
                ++i_;
            // No word character at all, e.g. an entry starting with '=', is no token.
            if (i_ == start)
                return std::nullopt;
            return s_.mid(start, i_ - start);
        }
        take();
        QString out;
        while (!atEnd()) {
            qsizetype plain = i_;
            // Copies a whole run up to the next quote or backslash in one step; moveTo counts any
            // newlines inside the string.
            while (plain < s_.size() && s_[plain] != '"' && s_[plain] != '\\')
                ++plain;
            out += QStringView(s_).sliced(i_, plain - i_);
            moveTo(plain);
            // Text that ends before the closing quote falls through to nullopt.
            if (atEnd())
                break;
            if (take() == '"')
                return out;
            // A backslash as the very last character fails the token.
            if (atEnd())
                return std::nullopt;
            const QChar e = take();
            switch (e.unicode()) {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case 'u':
            case 'U': {
                QString hex;
                for (int k = 0; k < 4 && !atEnd(); ++k)
                    hex += take();
                bool ok = false;
                const uint code = hex.toUInt(&ok, 16);
                if (!ok || hex.size() != 4)
                    return std::nullopt;
                out += QChar(static_cast<char16_t>(code));
                break;
            }
            default: out += e; break; // \" \\ \' and anything else stand for themselves
            }
        }
        return std::nullopt;
    }

    // Skips to just after the next ';' (recovery after a malformed entry).
    void skipEntry()
    {
        while (!atEnd() && take() != ';') {
        }
    }

private:
    bool startsWith(QStringView two) const { return QStringView(s_).sliced(i_).startsWith(two); }

    // Moves on to position end, counting the lines passed.
    void moveTo(qsizetype end)
    {
        // Counting the newlines in the skipped span keeps line_ right for error messages.
        line_ += static_cast<int>(QStringView(s_).sliced(i_, end - i_).count(QLatin1Char('\n')));
        i_ = end;
    }

    const QString& s_;
    qsizetype i_ = 0;
    int line_ = 1;
};

QString decode(const QByteArray& bytes)
{
    // A byte-order mark in either order selects UTF-16 decoding.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        auto decoder = QStringDecoder(QStringDecoder::Utf16);
        return decoder(bytes);
    }
    QString text = QString::fromUtf8(bytes);
    // A leading U+FEFF, when present, is removed so the first token starts cleanly.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

} // namespace

QString localized(const QString& key)
{
    return StringTable::shared().text(key);
}

StringTable& StringTable::shared()
{
    auto& slot = sharedSlot();
    // The first call creates the table and reads it from whatever folder resources() gives at that
    // moment.
    if (!slot) {
        slot = std::make_unique<StringTable>();
        slot->loadFolder(kit::paths::resources() / "strings");
    }
    return *slot;
}

void StringTable::reloadShared()
{
    sharedSlot().reset();
}

void StringTable::loadFolder(const std::filesystem::path& folder)
{
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().extension() == ".strings")
            files.push_back(entry.path());
    // An unreadable folder is logged once per run and loads nothing.
    if (ec) {
        kit::logOnce("strings-folder", QStringLiteral("String table folder unreadable: %1").arg(QString::fromStdString(folder.string())));
        return;
    }
    // Name order means a later file's duplicate key replaces the earlier text.
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        QFile file(QString::fromStdString(path.string()));
        // An unreadable file is skipped; the other files still load.
        if (!file.open(QIODevice::ReadOnly)) {
            kit::log(QStringLiteral("String table unreadable: %1").arg(file.fileName()));
            continue;
        }
        parse(decode(file.readAll()), QString::fromStdString(path.filename().string()));
    }
}

int StringTable::parse(const QString& text, const QString& source)
{
    Reader r(text);
    int read = 0;
    // Logs the line where the entry began, then skips past the next ';'.
    auto fail = [&](int line) {
        kit::log(QStringLiteral("String table %1: malformed entry at line %2").arg(source).arg(line));
        r.skipEntry();
    };
    for (;;) {
        // An unterminated comment ends this file; the entries read so far stay.
        if (!r.skipSpace()) {
            kit::log(QStringLiteral("String table %1: unterminated comment").arg(source));
            break;
        }
        if (r.atEnd())
            break;
        // Taken before the key, so the log names the entry's first line.
        const int line = r.line();
        const auto key = r.token();
        if (!key) {
            fail(line);
            continue;
        }
        // The result is not checked here: an unclosed comment inside an entry uses up the text,
        // and the entry then fails at peek as malformed.
        r.skipSpace();
        if (r.peek() != '=') {
            fail(line);
            continue;
        }
        r.take();
        r.skipSpace();
        const auto value = r.token();
        r.skipSpace();
        // A bare word is also a value, so "a" = b; is accepted.
        if (!value || r.peek() != ';') {
            fail(line);
            continue;
        }
        r.take();
        // insert replaces an earlier text for the same key.
        entries_.insert(*key, *value);
        ++read;
    }
    return read;
}

QString StringTable::text(const QString& key) const
{
    if (const auto it = entries_.constFind(key); it != entries_.constEnd())
        return *it;
    // Logged under a key of its own, so each missing key is logged once.
    kit::logOnce("string:" + key, QStringLiteral("Missing string: %1").arg(key));
    return key;
}

} // namespace kit

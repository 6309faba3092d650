#include "kit/store/detail/text_fold.h"

#include <QByteArray>

#include <sqlite3.h>

#include <cstring>

namespace kit::store::detail {

QString foldText(const QString& text, int flags)
{
    if (!(flags & FoldDiacritics)) {
        QString s = text.normalized(QString::NormalizationForm_C);
        return (flags & FoldCase) ? s.toCaseFolded() : s;
    }
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (qsizetype i = 0; i < decomposed.size(); ++i) {
        const char32_t c = decomposed.at(i).isHighSurrogate() && i + 1 < decomposed.size()
                               ? QChar::surrogateToUcs4(decomposed.at(i), decomposed.at(i + 1))
                               : char32_t(decomposed.at(i).unicode());
        const qsizetype units = c > 0xFFFF ? 2 : 1;
        if (QChar::category(c) != QChar::Mark_NonSpacing)
            out.append(decomposed.mid(i, units));
        i += units - 1;
    }
    // Recompose what is left (a Hangul syllable, for one) so that both sides compare alike.
    out = out.normalized(QString::NormalizationForm_C);
    return (flags & FoldCase) ? out.toCaseFolded() : out;
}

bool textContains(const QString& haystack, const QString& needle, int flags)
{
    const QString n = foldText(needle, flags);
    if (n.isEmpty())
        return true;
    return foldText(haystack, flags).contains(n);
}

namespace {

// The needle, folded once per statement run and cached by the engine beside the bound value.
struct Needle {
    QString folded;
    QByteArray utf8;
    bool ascii = true;
};

void freeNeedle(void* p)
{
    delete static_cast<Needle*>(p);
}

bool isAscii(const unsigned char* s, int n)
{
    for (int i = 0; i < n; ++i)
        if (s[i] & 0x80)
            return false;
    return true;
}

inline unsigned char lowerAscii(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}

// Plain substring search on ASCII text; the needle is already folded (lower case when ignoring
// case, since case folding of ASCII is lowering).
bool asciiContains(const unsigned char* h, int hn, const QByteArray& needle, bool ignoreCase)
{
    const int nn = int(needle.size());
    if (nn == 0)
        return true;
    if (nn > hn)
        return false;
    const auto* n = reinterpret_cast<const unsigned char*>(needle.constData());
    const unsigned char first = n[0];
    for (int i = 0; i + nn <= hn; ++i) {
        const unsigned char c = ignoreCase ? lowerAscii(h[i]) : h[i];
        if (c != first)
            continue;
        int j = 1;
        for (; j < nn; ++j) {
            const unsigned char d = ignoreCase ? lowerAscii(h[i + j]) : h[i + j];
            if (d != n[j])
                break;
        }
        if (j == nn)
            return true;
    }
    return false;
}

void containsFunc(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (argc != 3 || sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    const int flags = sqlite3_value_int(argv[2]);
    auto* needle = static_cast<Needle*>(sqlite3_get_auxdata(ctx, 1));
    if (!needle) {
        auto* made = new Needle;
        const auto* t = sqlite3_value_text(argv[1]);
        const int tn = sqlite3_value_bytes(argv[1]);
        made->utf8 = QByteArray(reinterpret_cast<const char*>(t), tn);
        made->folded = QString::fromUtf8(made->utf8);
        made->ascii = isAscii(t, tn);
        sqlite3_set_auxdata(ctx, 1, made, freeNeedle);
        needle = static_cast<Needle*>(sqlite3_get_auxdata(ctx, 1));
        if (!needle) { // the engine could not keep it; it has already freed it
            sqlite3_result_error_nomem(ctx);
            return;
        }
    }
    const auto* h = sqlite3_value_text(argv[0]);
    const int hn = sqlite3_value_bytes(argv[0]);
    if (!h) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    bool found;
    if (isAscii(h, hn)) {
        // Folding leaves ASCII text ASCII (and only lowers it), so a folded needle with other
        // characters cannot occur in it.
        found = needle->ascii && asciiContains(h, hn, needle->utf8, flags & FoldCase);
    } else {
        const QString hay = foldText(QString::fromUtf8(reinterpret_cast<const char*>(h), hn), flags);
        found = needle->folded.isEmpty() || hay.contains(needle->folded);
    }
    sqlite3_result_int(ctx, found ? 1 : 0);
}

} // namespace

int registerTextFunctions(sqlite3* db)
{
    return sqlite3_create_function_v2(db, containsFunction, 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                      containsFunc, nullptr, nullptr, nullptr);
}

} // namespace kit::store::detail

#pragma once
// Whether the lines of a title show its text in whole words, in order: a word wider than its line
// may be shortened with an ellipsis, and an ellipsis may end the text early (without one, every
// word shows); a word is split across two lines only right after a "-", "_" or "." of its own.

#include <QString>
#include <QStringList>

namespace test_support {

inline bool inWholeWords(const QStringList& lines, const QString& text)
{
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    qsizetype next = 0;
    qsizetype into = 0; // how much of words[next] earlier lines showed
    bool shortened = false;
    for (const QString& line : lines) {
        const QStringList tokens = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (qsizetype t = 0; t < tokens.size(); ++t) {
            if (next >= words.size())
                return false;
            const QString& token = tokens[t];
            const QString rest = words[next].mid(into);
            const bool lastOfLine = t == tokens.size() - 1;
            const bool cut = token.endsWith(QChar(0x2026)) && rest.startsWith(token.chopped(1));
            if (token == rest || cut) {
                shortened = shortened || cut;
                ++next;
                into = 0;
            } else if (lastOfLine && rest.startsWith(token) && QStringLiteral("-_.").contains(token.back())) {
                into += token.size();
            } else {
                return false;
            }
        }
    }
    return shortened ? next > 0 : next == words.size() && into == 0;
}

} // namespace test_support

/*
 * Decides whether a proposed edit to a title is taken and cuts text to a length without splitting
 * a character, which is how a PDF's file name becomes a title of at most kTitleMaxLength code
 * units.
 */
#include "shell/notebooks/title_rule.h"

#include <QTextBoundaryFinder>
#include <QUrl>

namespace notebooks {

bool titleEditAllowed(const QString& text, int start, int length, const QString& replacement)
{
    // The range is tested against text.size() - start rather than start + length, so very large
    // values cannot overflow: with text of 5, start 3, length 2 passes and length 3 fails.
    if (start < 0 || length < 0 || start > text.size() || length > text.size() - start)
        return false;
    if (replacement == QLatin1String(".") || replacement == QLatin1String("/") || replacement == QLatin1String("\\"))
        return false;
    // The size after the edit: 17 units with 2 selected and replaced by 3 gives 18, which is
    // taken; replaced by 4 gives 19, which is refused.
    return text.size() + replacement.size() - length <= kTitleMaxLength;
}

QString cutToLength(const QString& text, int maxLength)
{
    if (text.size() <= maxLength)
        return text;
    if (maxLength <= 0)
        return {};
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    graphemes.setPosition(maxLength);
    // When maxLength falls inside a grapheme, the cut steps back to its start: a surrogate pair at
    // 17–18 with maxLength 18 keeps 17 units.
    if (!graphemes.isAtBoundary())
        graphemes.toPreviousBoundary();
    const qsizetype end = graphemes.position();
    return text.left(end < 0 ? 0 : end);
}

QString titleFromFileUrl(const QString& urlText)
{
    const QUrl url(urlText);
    return cutToLength(url.fileName(QUrl::FullyDecoded), kTitleMaxLength);
}

} // namespace notebooks

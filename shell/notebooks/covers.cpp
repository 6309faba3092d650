/*
 * Maps between cover kinds and picture names by scanning kCovers. An unmatched name gives -1 and
 * an out-of-range kind gives an empty string.
 */
#include "shell/notebooks/covers.h"

namespace notebooks {

int coverKind(const QString& padIcon)
{
    for (const Cover& c : kCovers)
        if (padIcon == QLatin1String(c.cover))
            return c.kind;
    return -1;
}

QString coverName(int kind)
{
    if (kind < 0 || kind >= int(kCovers.size()))
        return {};
    return QString::fromLatin1(kCovers[size_t(kind)].cover);
}

} // namespace notebooks

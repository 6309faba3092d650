#include "kit/text/text_environment.h"

#include <QFont>
#include <QGuiApplication>
#include <QInputMethod>
#include <QLocale>

#include <mutex>

namespace kit::text {

void installFontAliases()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (const char* name : {"Arial", "ArialMT"})
            QFont::insertSubstitution(QString::fromLatin1(name), QStringLiteral("Liberation Sans"));
    });
}

bool firstInputLanguageIsRightToLeft()
{
    if (!qGuiApp)
        return false;
    const QInputMethod* im = QGuiApplication::inputMethod();
    return im && im->locale().textDirection() == Qt::RightToLeft;
}

} // namespace kit::text

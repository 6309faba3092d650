#include "kit/text/text_environment.h"

#include <QCoreApplication>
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

namespace {
// Left to the first page shown, the aliases would change the interface's "Arial" from the system's
// stand-in to Liberation Sans in the middle of a run: a sheet shown before a notebook was opened
// would be drawn in another, larger font than the same sheet after.
void installFontAliasesAtStart()
{
    kit::text::installFontAliases();
}
} // namespace

Q_COREAPP_STARTUP_FUNCTION(installFontAliasesAtStart)

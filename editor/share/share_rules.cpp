/*
 * Pure rules behind the share panel: slider range clamping, whole-page truncation, labels, free
 * file names, mail subject and body, panel and print anchors, and Box result texts. Each function
 * depends only on its arguments, apart from the localized lookup in rangeLabel. The range helpers
 * feed the one-page test that the mail functions use.
 */
#include "editor/share/share_rules.h"

#include "kit/services/box_client.h"
#include "kit/ui/strings.h"

#include <cmath>
#include <limits>

namespace editor {

PageRange moveLower(PageRange range, double value)
{
    // The moved slider always wins; e.g. {3, 5} with the start moved to 6 gives {6, 6}, so lower
    // never ends above upper.
    range.lower = value;
    if (range.lower >= range.upper)
        range.upper = range.lower;
    return range;
}

PageRange moveUpper(PageRange range, double value)
{
    // Mirror of moveLower: {3, 5} with the end moved to 2 gives {2, 2}.
    range.upper = value;
    if (range.lower >= range.upper)
        range.lower = range.upper;
    return range;
}

PageRange allPages(int pageCount)
{
    // A page count of 0 or less still yields {1, 1}, so the range is never empty.
    return {1, double(std::max(1, pageCount))};
}

QString unusedFileName(const QString& fileName, const std::function<bool(const QString& name)>& taken)
{
    if (!taken(fileName))
        return fileName;
    // The last dot splits off the suffix; a leading dot (index 0) or no dot leaves the whole name
    // as stem, so "notes" becomes "notes 2" and "a.tar.gz" becomes "a.tar 2.gz".
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const QString stem = dot > 0 ? fileName.left(dot) : fileName;
    const QString suffix = dot > 0 ? fileName.mid(dot) : QString();
    for (int n = 2;; ++n) {
        // One arg() for all three: a "%2" in the title is text, not a place for the number.
        const QString name = QStringLiteral("%1 %2%3").arg(stem, QString::number(n), suffix);
        if (!taken(name))
            return name;
    }
}

int wholePage(double value)
{
    // NaN and infinities map to page 0, as do values beyond int range below.
    if (!std::isfinite(value))
        return 0;
    // Truncation toward zero: 2.9 gives 2 and -0.5 gives 0.
    const double whole = std::trunc(value);
    if (whole > std::numeric_limits<int>::max() || whole < std::numeric_limits<int>::min())
        return 0;
    return int(whole);
}

bool isOnePage(const PageRange& range)
{
    return wholePage(range.lower) == wholePage(range.upper);
}

QString rangeLabel(const QString& labelKey, int page)
{
    return QStringLiteral("%1: %2").arg(kit::localized(labelKey)).arg(page);
}

QString mailSubjectKey(const PageRange& range)
{
    return isOnePage(range) ? QStringLiteral("PageFromMy") : QStringLiteral("PagesFromMy");
}

QString mailBody(const PageRange& range, int currentPage, const std::optional<QString>& pagePlainText)
{
    // Range 2.2 to 2.9 with currentPage 2 returns the text; with currentPage 3, or with range 2 to
    // 3, the body stays empty.
    if (!isOnePage(range) || wholePage(range.lower) != currentPage)
        return {};
    return pagePlainText.value_or(QString());
}

PanelPlacement sharePanelPlacement(bool landscape, int toolSide)
{
    if (!landscape)
        return {kSharePanelSize, QRectF(740, 0, 1, 1), PanelArrow::Up};
    if (toolSide == 1)
        return {kSharePanelSize, QRectF(90, 360, 1, 1), PanelArrow::Left};
    // Any toolSide other than 1 falls to the right-hand placement.
    return {kSharePanelSize, QRectF(820, 360, 1, 1), PanelArrow::Right};
}

QRectF printAnchor(bool landscape, int toolSide)
{
    if (!landscape)
        return QRectF(600, 520, 1, 1);
    return toolSide == 1 ? QRectF(320, 600, 1, 1) : QRectF(620, 600, 1, 1);
}

QString boxResultMessage(int code)
{
    using namespace kit::services;
    switch (code) {
    case kBoxUnknownError:
    case kBoxUnspecifiedError: return QStringLiteral("Unknown error.");
    case kBoxSuccess: return QStringLiteral("Network operation successful");
    case kBoxNotLoggedIn: return QStringLiteral("User not logged in.");
    case kBoxNoPermission: return QStringLiteral("User does not have the correct permissions.");
    case kBoxInvalidName: return QStringLiteral("Invalid name.");
    case kBoxAlreadyRegistered: return QStringLiteral("User is already registered.");
    case kBoxDiskError: return QStringLiteral("Disk error.");
    case kBoxProtectedWrite: return QStringLiteral("Protected write error");
    case kBoxFolderNotFound: return QStringLiteral("Unknown folder ID. Possibly the folder specified no longer exists.");
    case kBoxCancelledByUser: return QStringLiteral("Operation didn't complete because it was canceled by the user.");
    case kBoxSyncAlreadyCompleted: return QStringLiteral("The sync has already completed.");
    case kBoxInternalProblem: return QStringLiteral("There was an internal problem with your request.");
    // Unlisted codes give an empty message, while boxResultTitle still titles them "Error".
    default: return {};
    }
}

QString boxResultTitle(int code)
{
    return code == kit::services::kBoxSuccess ? QStringLiteral("Success!") : QStringLiteral("Error");
}

} // namespace editor

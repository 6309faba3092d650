/*
 * loadView builds the notebook or folder editor from the shared editing state: a title field and,
 * for a notebook, the colour row, its mark and four lines of statistics. Colour taps only move the
 * mark and set colourKind_. savechanges writes the cover name and the title back to the shared
 * state and posts the finish notification. folder_ is read from padorfolder in loadView, so it is
 * set only once the view has loaded.
 */
#include "shell/notebooks/edit_nb_view_controller.h"

#include "kit/foundation/date_format.h"
#include "kit/foundation/notification_center.h"
#include "kit/ui/animation.h"
#include "kit/ui/button.h"
#include "kit/ui/image_view.h"
#include "kit/ui/key_scope.h"
#include "kit/ui/label.h"
#include "kit/ui/strings.h"
#include "shell/app_delegate/shared_editing_state.h"
#include "shell/notebooks/covers.h"
#include "shell/notebooks/dialog_parts.h"
#include "shell/notebooks/notebook_manager.h"
#include "shell/notebooks/notebook_stats.h"
#include "shell/notebooks/popover_gradient.h"
#include "shell/notebooks/title_field.h"

namespace notebooks {

namespace {

constexpr double kColourRowY = 100;
constexpr double kMarkerSeconds = 0.2;

QRectF colourButtonFrame(int kind)
{
    return QRectF(kCovers[size_t(kind)].editorX, kColourRowY, kColourButtonSize, kColourButtonSize);
}

} // namespace

EditNBViewController::EditNBViewController(SharedEditingState& appDelegate, kit::store::Store& store, QObject* parent)
    : kit::ui::ViewController(parent), appDelegate_(appDelegate), store_(store)
{
}

void EditNBViewController::loadView()
{
    // Any nonzero padorfolder makes a folder editor, which has no colour row and uses the smaller
    // popover size.
    folder_ = appDelegate_.padorfolder != 0;
    const QSizeF size = folder_ ? QSizeF(kEditFolderPopoverSize) : QSizeF(kEditNotebookPopoverSize);
    auto* root = new kit::ui::View(QRectF(QPointF(0, 0), size));
    auto* gradient = new PopoverGradientView(root);
    kit::ui::setFrame(gradient, QRectF(QPointF(0, 0), size));

    makeCaption(root, QRectF(90, 10, 220, 40),
                kit::localized(folder_ ? QStringLiteral("FolderTitle") : QStringLiteral("EditNBTitle")), 18);
    titleTextField_ = new TitleField(root);
    kit::ui::setFrame(titleTextField_, QRectF(100, 50, 200, 30));
    titleTextField_->setText(appDelegate_.editNBTitle);
    titleTextField_->setSelectsWhenOpened(true);

    if (!folder_) {
        // The statistics are counted once, when the view loads; the lines do not follow later
        // edits.
        const NotebookStats stats = notebookStats(store_, appDelegate_.currentPadIndex);

        const std::array<void (EditNBViewController::*)(), 5> actions{
            &EditNBViewController::setBlue, &EditNBViewController::setRed, &EditNBViewController::setOrange,
            &EditNBViewController::setYellow, &EditNBViewController::setGreen};
        for (int kind = 0; kind < kColourKinds; ++kind) {
            const QRectF f = colourButtonFrame(kind);
            colourButtons_[size_t(kind)] = makeColourButton(root, kind, f.x(), f.y(),
                                                            [this, action = actions[size_t(kind)]] { (this->*action)(); });
        }
        colorSelector_ = new kit::ui::ImageView(kit::ui::Image::named(QString::fromLatin1(kSelectorPicture)), root);
        colourKind_ = coverKind(appDelegate_.editNBColor);
        if (colourKind_ >= 0 && colourKind_ < kColourKinds) {
            kit::ui::setFrame(colorSelector_, colourButtonFrame(colourKind_));
        } else {
            // A PDF or whiteboard cover is not chosen by colour; an unknown cover has no mark.
            colorSelector_->hide();
            // For a whiteboard or PDF cover (kind 5 or 6) the colour buttons hide as well, so such
            // a cover cannot be recoloured here. An unknown cover (-1) keeps the buttons usable.
            if (colourKind_ >= kColourKinds)
                for (auto* button : colourButtons_)
                    button->hide();
        }

        // A notebook never opened has no page yet: the last page it was made with names none.
        const QString lastPage = stats.pageCount > 0 ? QString::number(appDelegate_.lastedit) : QStringLiteral("\u2014");
        // The created-on line puts a space, not a colon, between its label and the date.
        const QStringList lines{
            QStringLiteral("%1: %2").arg(kit::localized(QStringLiteral("LastPageEdited")), lastPage),
            QStringLiteral("%1: %2").arg(kit::localized(QStringLiteral("PageCount"))).arg(stats.pageCount),
            QStringLiteral("%1: %2").arg(kit::localized(QStringLiteral("WordCount"))).arg(stats.wordCount),
            QStringLiteral("%1 %2").arg(kit::localized(QStringLiteral("CreatedOn")),
                                        kit::formatDate(appDelegate_.currentPadDate, kit::DateStyle::Medium,
                                                        kit::DateStyle::Medium)),
        };
        // The lines sit 25 points apart from y 135: 135, 160, 185 and 210. The last one ends at
        // 240, just above the save button at 250.
        double y = 135;
        for (const QString& line : lines) {
            statistics_.push_back(makeCaption(root, QRectF(50, y, 300, 30), line, 16));
            y += 25;
        }
    }

    // In a folder editor the save button moves up to y 100, into the space the colour row and
    // statistics would otherwise take.
    kit::ui::markDefaultButton(makeWideButton(root, folder_ ? QRectF(50, 100, 300, 30) : QRectF(50, 250, 300, 30),
                                              kit::localized(QStringLiteral("EditNBSave")), [this] { savechanges(); }));
    keepKeysIn(root, titleTextField_);
    setView(root);
}

QStringList EditNBViewController::statisticsLines() const
{
    QStringList lines;
    for (const auto* label : statistics_)
        lines << label->text();
    return lines;
}

void EditNBViewController::chooseColour(int kind)
{
    view();
    // Also shows the mark, which loadView hid for a cover outside kinds 0 to 4.
    colourKind_ = kind;
    colorSelector_->show();
    kit::ui::animate(kMarkerSeconds, [this, kind] { kit::ui::setFrame(colorSelector_, colourButtonFrame(kind)); });
}

void EditNBViewController::savechanges()
{
    view();
    // The cover is written only for a notebook with a known kind, so an unknown cover name stays
    // as it was. A whiteboard or PDF kind writes its own name back unchanged.
    if (!folder_ && colourKind_ >= 0)
        appDelegate_.editNBColor = coverName(colourKind_);
    appDelegate_.editNBTitle = titleTextField_->text();
    kit::postNotification(kFinishEditNB);
}

} // namespace notebooks

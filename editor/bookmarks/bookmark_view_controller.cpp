/*
 * Builds the bookmark popover in three steps: a name row, a list and a page jump. These parts are
 * linked only through SharedEditingState and notifications. The name row writes bookmarkTitleNew
 * and posts "addBookmark", which the embedded BookmarkTableView acts on. Go writes
 * bookmarkTurnPage and posts "bookmarkTurnPage". The slider's range and starting value are read
 * from the store and the shared page when the view loads. A repeating timer started in loadView
 * keeps the page label in step with the slider until viewWillDisappear cancels it.
 */
#include "editor/bookmarks/bookmark_view_controller.h"

#include "editor/bookmarks/bookmark_list.h"
#include "editor/bookmarks/bookmark_rules.h"
#include "editor/bookmarks/bookmark_table_view.h"
#include "kit/foundation/notification_center.h"
#include "kit/foundation/user_defaults.h"
#include "kit/ui/button.h"
#include "kit/ui/image.h"
#include "kit/ui/key_scope.h"
#include "kit/ui/label.h"
#include "kit/ui/shadow.h"
#include "kit/ui/slider.h"
#include "kit/ui/strings.h"
#include "kit/ui/view.h"
#include "shell/app_delegate/shared_editing_state.h"
#include "shell/notebooks/dialog_parts.h"
#include "shell/notebooks/popover_gradient.h"
#include "shell/search/search_view_controller.h"

#include <algorithm>

namespace editor {

using kit::ui::Image;

namespace {

// Sits below the name row and has the same size as BookmarkTableView's own view.
const QRectF kListFrame(25, 90, BookmarkTableView::kWidth, BookmarkTableView::kHeight);

QFont arialMT(int points)
{
    QFont font(QStringLiteral("ArialMT"));
    font.setPointSize(points);
    return font;
}

// White text with a black shadow one point down and right, on nothing.
kit::ui::Label* shadowedLabel(QWidget* parent, const QRectF& frame, const QString& text, int points)
{
    auto* label = new kit::ui::Label(frame, text, parent);
    label->setTextFont(arialMT(points));
    label->setTextColor(Qt::white);
    label->setShadowColor(Qt::black);
    label->setShadowOffset(QPointF(1, 1));
    return label;
}

// A track picture that stretches only between its left cap and the next column, and its top cap and
// the next row.
Image stretchableTrack(const char* name, double leftCap, double topCap)
{
    const Image image = Image::named(QString::fromLatin1(name));
    const QSizeF size = image.size();
    // Example: a 30-point-wide image with left cap 8 gets a right inset of 30 - 8 - 1 = 21, so one
    // column stretches. std::max keeps the insets from going negative on images smaller than their
    // caps.
    return image.resizable({topCap, leftCap, std::max(0.0, size.height() - topCap - 1), std::max(0.0, size.width() - leftCap - 1)});
}

} // namespace

BookmarkViewController::BookmarkViewController(SharedEditingState& shared, kit::store::Store& store, QObject* parent)
    : kit::ui::ViewController(parent), shared_(shared), store_(store)
{
}

BookmarkViewController::~BookmarkViewController() = default;

void BookmarkViewController::loadView()
{
    const QRectF bounds(0, 0, kWidth, kHeight);
    auto* root = new kit::ui::View(bounds);
    kit::ui::setFrame(new notebooks::PopoverGradientView(root), bounds);

    // Nothing else updates the label as the thumb moves. The timer runs from here until
    // viewWillDisappear, and loadView is the only place that starts it.
    sliderTimer_.every(kPageLabelSeconds, [this] { updatePage(); });
    shadowedLabel(root, QRectF(30, 20, 100, 25), kit::localized(QStringLiteral("Bookmarks")), 16);
    buildNameRow(root);
    buildList(root);
    buildPageJump(root);
    setView(root);
}

void BookmarkViewController::buildNameRow(QWidget* root)
{
    bookmarkname_ = new search::SearchField(root);
    bookmarkname_->setObjectName(QStringLiteral("bookmarkname"));
    kit::ui::setFrame(bookmarkname_, QRectF(25, 50, 270, 30));
    // The proposed name disappears as soon as the user starts typing in the field.
    bookmarkname_->setClearsOnBeginEditing(true);
    // A page that is not known yet is shown as 0.
    bookmarkname_->setText(defaultBookmarkName(QDateTime::currentDateTime(), shared_.currentPadPage.value_or(0)));

    addButton_ = new kit::ui::Button(kit::ui::Button::Type::Custom, QRectF(300, 50, 30, 30), root);
    addButton_->setObjectName(QStringLiteral("addBookmark"));
    // Style values other than 1 and 0 leave the button without an image.
    switch (kit::UserDefaults::standard().integerForKey(QStringLiteral("UIStyle"))) {
    case 1: addButton_->setImage(Image::named(QStringLiteral("AddBookmarkBtn.png"))); break;
    case 0: addButton_->setImage(Image::named(QStringLiteral("AddBookmarkBtnGray.png"))); break;
    default: break;
    }
    addButton_->setAction([this] { addBookmark(); });
    // Return adds the bookmark under the name in the field.
    kit::ui::markDefaultButton(addButton_);
}

void BookmarkViewController::buildList(QWidget* root)
{
    auto* container = new kit::ui::View(kListFrame, root);
    container->setObjectName(QStringLiteral("bookmarkContainer"));
    kit::ui::setShadow(container, kit::ui::Shadow{QColor(0, 0, 0, 204), QPointF(0, 0), 4});

    // Owned here through the unique_ptr, not through the Qt parent chain; only its view is
    // reparented into the container.
    bookmarks_ = std::make_unique<BookmarkTableView>(store_, shared_);
    QWidget* list = bookmarks_->view();
    list->setParent(container);
    kit::ui::setFrame(list, kit::ui::bounds(container));
    list->show();
    // setRowHeight reloads the table, replacing the default 44-point rows with 35-point ones.
    bookmarks_->setRowHeight(kRowHeight);
}

void BookmarkViewController::buildPageJump(QWidget* root)
{
    const int currentPage = shared_.currentPadPage.value_or(0);
    pageSlider_ = new kit::ui::Slider(root);
    pageSlider_->setObjectName(QStringLiteral("pageSlider"));
    kit::ui::setFrame(pageSlider_, QRectF(25, 400, 320, 15));
    pageSlider_->setContinuous(false);
    // The range runs from 1 to the highest reachable page, so a notebook with no pages gets a top
    // of 0.
    pageSlider_->setLimits(1, float(sliderLastPage(store_, shared_.currentPadIndex)));
    pageSlider_->setValue(float(currentPage));
    pageSlider_->setThumbImage(Image::named(QStringLiteral("SliderHandle.png")));
    pageSlider_->setMinimumTrackImage(stretchableTrack("SliderMinimum.png", 8, 5));
    pageSlider_->setMaximumTrackImage(stretchableTrack("SliderMaximum.png", 13, 5));

    // Starts at the shared page; after that, only the timer's updatePage changes it.
    pageLabel_ = shadowedLabel(root, QRectF(170, 360, 30, 30), QString::number(currentPage), 16);
    pageLabel_->setObjectName(QStringLiteral("pageLabel"));
    shadowedLabel(root, QRectF(45, 360, 200, 30), kit::localized(QStringLiteral("GoToPage")), 14);

    goButton_ = notebooks::makeWideButton(root, QRectF(270, 360, 50, 30), kit::localized(QStringLiteral("Go")),
                                          [this] { gotoPage(); });
    goButton_->setObjectName(QStringLiteral("goButton"));
}

void BookmarkViewController::addBookmark()
{
    // Before loadView there is no field, and the tap is ignored.
    if (!bookmarkname_)
        return;
    // Written before the post, so the list's addBookmark reads this text from the shared state.
    shared_.bookmarkTitleNew = bookmarkname_->text();
    kit::postNotification(QString::fromLatin1(kAddBookmarkNotification));
    // Clearing the field leaves bookmarkTitleNew as it is; it already holds the text.
    bookmarkname_->clear();
}

void BookmarkViewController::gotoPage()
{
    if (!pageSlider_)
        return;
    // The slider value is truncated, so 7.8 jumps to page 7.
    shared_.bookmarkTurnPage = sliderPage(pageSlider_->value());
    kit::postNotification(QString::fromLatin1(kBookmarkTurnPageNotification));
}

void BookmarkViewController::updatePage()
{
    if (pageSlider_ && pageLabel_)
        pageLabel_->setText(QString::number(sliderPage(pageSlider_->value())));
}

void BookmarkViewController::viewWillDisappear(bool animated)
{
    kit::ui::ViewController::viewWillDisappear(animated);
    // Stops the label timer, which nothing restarts on this object.
    sliderTimer_.cancelAll();
}

} // namespace editor

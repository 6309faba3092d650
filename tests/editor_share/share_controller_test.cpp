// Sharing a page range end to end on a real store: the panel's range, each destination's steps on
// the clock, the PDF each one hands over (read back), what the services are given, and what the
// user is told when something fails.
#include "share_fixture.h"

#include "kit/ui/alert_view.h"

#include "editor/share/share_panel.h"
#include "editor/share/upload_panels.h"
#include "ink/pen_picker/slider.h"
#include "kit/foundation/notification_center.h"
#include "kit/ui/activity_overlay.h"
#include "kit/ui/button.h"
#include "kit/ui/label.h"
#include "kit/ui/image_view.h"
#include "kit/ui/modal.h"
#include "kit/ui/scaled_stage.h"
#include "kit/ui/slider.h"
#include "kit/ui/strings.h"

#include <QFile>
#include <QLineEdit>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

using namespace share_test;
using editor::ShareButton;
namespace fs = std::filesystem;

class ShareTest : public ShareFixture {
protected:
    void SetUp() override
    {
        ShareFixture::SetUp();
        addPages(4);
    }
    void tap(ShareButton which)
    {
        ASSERT_TRUE(controller->panel());
        kit::ui::Button* button = controller->panel()->button(which);
        ASSERT_TRUE(button);
        button->click();
    }
    // The action button of the upload panel presented now.
    void tapPanel(const char* titleKey)
    {
        auto* panel = dynamic_cast<editor::UploadPanel*>(presented());
        ASSERT_TRUE(panel);
        kit::ui::Button* button = panel->actionButton(QString::fromLatin1(titleKey));
        ASSERT_TRUE(button);
        button->click();
    }
    QString exported() const { return QString::fromStdString((documents() / "a-b.pdf").string()); }
    static QString label(const char* key, int page) { return editor::rangeLabel(QString::fromLatin1(key), page); }
};

TEST_F(ShareTest, TheShareButtonSavesThePageThenOpensThePanelAtTheCurrentPage)
{
    canTweet = false;
    printer.available = false;
    state.clean = true;
    auto* panel = openPanel();
    ASSERT_TRUE(panel);
    // The rows the renderer reads hold the page as shown.
    EXPECT_EQ(host.calls, (QStringList{"hideKeyboard", "saveBothMainThread clean=0"}));
    EXPECT_EQ(host.reports, QStringList{"significant"});
    EXPECT_EQ(host.placement, editor::sharePanelPlacement(false, 0));
    EXPECT_EQ(controller->pageCount(), 4);
    EXPECT_FLOAT_EQ(panel->lowerSlider()->value(), 3);
    EXPECT_FLOAT_EQ(panel->upperSlider()->maximumValue(), 4);
    EXPECT_EQ(panel->lowerPage()->text(), label("StartPage", 3));
    EXPECT_EQ(panel->upperPage()->text(), label("EndPage", 3));
    EXPECT_FALSE(panel->button(ShareButton::Tweet)->isEnabled());
    EXPECT_FALSE(panel->button(ShareButton::Print)->isEnabled());
    EXPECT_TRUE(panel->button(ShareButton::Mail)->isEnabled());

    // A second tap closes it (the button toggles); the page is saved anyway.
    host.calls.clear();
    controller->sendEmailDismissKB();
    EXPECT_EQ(host.calls, (QStringList{"hideKeyboard", "saveBothMainThread clean=0", "dismissPopover"}));
    EXPECT_FALSE(host.popover);
}

TEST_F(ShareTest, NothingHappensWhileAPhotoIsBeingPlaced)
{
    state.imagePlacing = true;
    controller->sendEmailDismissKB();
    EXPECT_TRUE(host.calls.isEmpty());
    EXPECT_FALSE(host.popover);
}

TEST_F(ShareTest, TheSlidersKeepTheRangeAndTheLabelsShowWholePages)
{
    auto* panel = openPanel();
    controller->updateSharePagesLower(3.6); // past the end (3): the end comes along
    EXPECT_FLOAT_EQ(panel->upperSlider()->value(), 3.6f);
    controller->updateSharePagesUpper(2.2); // below the start: the start comes along
    EXPECT_FLOAT_EQ(panel->lowerSlider()->value(), 2.2f);
    EXPECT_EQ(panel->lowerPage()->text(), label("StartPage", 2));
    controller->updateSharePagesUpper(3.1);
    EXPECT_EQ(panel->upperPage()->text(), label("EndPage", 3));

    tap(ShareButton::AllPages);
    EXPECT_EQ(controller->range(), (editor::PageRange{1, 4}));
    EXPECT_EQ(panel->lowerPage()->text(), label("StartPage", 1));
    EXPECT_EQ(panel->upperPage()->text(), label("EndPage", 4));
    // The sliders slide there too.
    advance(kit::ui::Slider::kAnimationSeconds);
    EXPECT_FLOAT_EQ(panel->lowerSlider()->value(), 1);
    EXPECT_FLOAT_EQ(panel->upperSlider()->value(), 4);
}

TEST_F(ShareTest, MailOfTheCurrentPageCarriesItsTextAndAOnePagePdf)
{
    host.plainText = QStringLiteral("Page 3 as typed");
    openPanel();
    tap(ShareButton::Mail);
    EXPECT_FALSE(host.popover);
    EXPECT_EQ(overlayCount(), 1);
    EXPECT_EQ(host.reports, (QStringList{"significant", "significant", "usage:Email PDF"}));
    EXPECT_TRUE(mail.messages.empty()); // the overlay shows first

    host.calls.clear();
    advance(0.1);
    ASSERT_EQ(mail.messages.size(), 1u);
    const auto& message = mail.messages[0];
    EXPECT_EQ(message.subject, kit::localized("PageFromMy"));
    EXPECT_EQ(message.body, "Page 3 as typed");
    ASSERT_EQ(message.attachments.size(), 1u);
    EXPECT_EQ(QFileInfo(message.attachments[0].path).fileName(), "InkwrightNotebook.pdf");
    EXPECT_EQ(message.attachments[0].mimeType, "application/pdf");
    EXPECT_EQ(pdfPages(message.attachments[0].path), 1);
    EXPECT_EQ(pdfPages(exported()), 1);
    // Saved with the clean flag cleared before rendering, the editor's page fetched again after.
    EXPECT_EQ(host.calls, (QStringList{"saveBoth clean=0", "reloadCurrentPage"}));

    advance(0.4);
    EXPECT_EQ(overlayCount(), 1);
    advance(0.1);
    EXPECT_EQ(overlayCount(), 0);
}

TEST_F(ShareTest, MailOfARangeAcrossPagesTakesEveryPageOfItAndNoBody)
{
    host.plainText = QStringLiteral("Page 3 as typed");
    openPanel();
    controller->updateSharePagesLower(2.7);
    controller->updateSharePagesUpper(3.1);
    tap(ShareButton::Mail);
    advance(0.1);
    ASSERT_EQ(mail.messages.size(), 1u);
    EXPECT_EQ(mail.messages[0].subject, kit::localized("PagesFromMy"));
    EXPECT_TRUE(mail.messages[0].body.isEmpty());
    EXPECT_EQ(pdfPages(mail.messages[0].attachments[0].path), 2);
}

// A mail that does not reach a mail program says so: none on the machine, or one that ends with a
// failure (judged by its exit status, not by whether it started).
TEST_F(ShareTest, AMailThatCannotBeHandedOverSaysSo)
{
    mail.canSend = false;
    openPanel();
    tap(ShareButton::Mail);
    advance(1);
    EXPECT_FALSE(host.popover);
    EXPECT_EQ(overlayCount(), 0);
    EXPECT_EQ(host.reports, QStringList{"significant"});
    EXPECT_FALSE(fs::exists(documents() / "a-b.pdf"));
    EXPECT_EQ(alerts(), QStringList{alert("MailFailedTitle", "NoMailProgram", 1)});
    for (kit::ui::AlertView* shown : kit::ui::AlertView::visibleAlerts())
        shown->dismissWithClickedButtonIndex(0, false);

    mail.canSend = true;
    mail.starts = false;
    openPanel();
    tap(ShareButton::Mail);
    advance(1);
    ASSERT_EQ(mail.messages.size(), 1u);
    EXPECT_EQ(alerts(), QStringList{alert("MailFailedTitle", "MailFailed", 1)});
}

TEST_F(ShareTest, DocumentsKeepsThePdfUnderTheTitleAndSaysSo)
{
    openPanel();
    tap(ShareButton::AllPages);
    tap(ShareButton::Documents);
    EXPECT_FALSE(host.popover);
    EXPECT_EQ(host.reports.last(), "usage:Export PDF");
    advance(0.1);
    EXPECT_EQ(pdfPages(exported()), 4);
    EXPECT_EQ(alerts(), QStringList{savedAlert()});
    advance(0.5);
    EXPECT_EQ(overlayCount(), 0);
}

TEST_F(ShareTest, PrintLeavesThePanelOpenAndPrintsTheFileUnderItsName)
{
    openPanel();
    tap(ShareButton::Print);
    EXPECT_TRUE(host.popover);
    EXPECT_EQ(host.reports.last(), "usage:Print PDF");
    advance(0.1 + 0.5);
    EXPECT_TRUE(printer.jobs.empty());
    advance(0.1);
    ASSERT_EQ(printer.jobs.size(), 1u);
    EXPECT_EQ(printer.jobs[0].path, exported());
    EXPECT_EQ(printer.jobs[0].jobName, "a-b.pdf");
    EXPECT_EQ(printer.jobs[0].anchor, QRectF(600, 520, 1, 1));
    EXPECT_TRUE(host.popover);

    printer.done(kit::services::PrintOutcome::Cancelled);
    EXPECT_TRUE(alerts().isEmpty());
    printer.done(kit::services::PrintOutcome::Failed);
    EXPECT_EQ(alerts(), QStringList{alert("PrintFailedTitle", "PrintFailed", 1)});
}

// One export at a time: while the print's PDF is made the panel holds its range and destinations,
// and an action that still arrives (a key) does not take the print's place; the print goes out,
// then the panel is free again.
TEST_F(ShareTest, ASecondActionWhilePrintRendersDoesNotDropThePrint)
{
    auto* panel = openPanel();
    tap(ShareButton::AllPages);
    tap(ShareButton::Print);
    for (const ShareButton held : {ShareButton::AllPages, ShareButton::Mail, ShareButton::OpenIn, ShareButton::Box,
                                   ShareButton::Dropbox, ShareButton::GoogleDocs, ShareButton::Tweet,
                                   ShareButton::Documents, ShareButton::Print})
        EXPECT_FALSE(panel->button(held)->isEnabled()) << int(held);
    EXPECT_FALSE(panel->lowerSlider()->isEnabled());
    EXPECT_FALSE(panel->upperSlider()->isEnabled());

    // Actions that still arrive leave the print alone, and the panel open.
    advance(0.05);
    controller->exportPDF();
    controller->emailPDF();
    controller->openIn();
    EXPECT_TRUE(host.popover);
    EXPECT_EQ(overlayCount(), 1);
    advance(0.7);
    ASSERT_EQ(printer.jobs.size(), 1u);
    EXPECT_EQ(pdfPages(printer.jobs[0].path), 4);
    EXPECT_TRUE(mail.messages.empty());
    EXPECT_TRUE(opener.opened.isEmpty());
    EXPECT_TRUE(alerts().isEmpty());
    // Handed over: the panel, still open, is free again.
    EXPECT_TRUE(panel->button(ShareButton::Mail)->isEnabled());
    EXPECT_TRUE(panel->button(ShareButton::Print)->isEnabled());
    EXPECT_TRUE(panel->lowerSlider()->isEnabled());

    // Ctrl+P while another export runs does not replace it either.
    tap(ShareButton::Documents);
    EXPECT_FALSE(host.popover);
    controller->printShownPage();
    advance(0.1);
    EXPECT_EQ(alerts(), QStringList{savedAlert("a-b 2.pdf")});
    EXPECT_EQ(pdfPages(exported()), 4);
    advance(1);
    EXPECT_EQ(printer.jobs.size(), 1u);

    // A panel opened while an export runs is held until it is out.
    controller->exportPDF();
    panel = openPanel();
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->button(ShareButton::Mail)->isEnabled());
    advance(0.1);
    EXPECT_TRUE(panel->button(ShareButton::Mail)->isEnabled());
    EXPECT_TRUE(panel->upperSlider()->isEnabled());
}

// The desktop's answer decides: an opener that ends with a failure (no application for PDFs) is
// told, one that opened the file is not.
TEST_F(ShareTest, OpenInHandsTheFileToTheDesktopAndTellsWhenNothingTakesIt)
{
    for (const bool opens : {false, true}) {
        opener.opens = opens;
        opener.opened.clear();
        openPanel();
        tap(ShareButton::OpenIn);
        EXPECT_FALSE(host.popover);
        EXPECT_EQ(host.reports.last(), "usage:Open PDF in Other App");
        advance(0.7);
        ASSERT_EQ(opener.opened.size(), 1) << opens;
        EXPECT_EQ(pdfPages(opener.opened[0]), 1);
        EXPECT_EQ(alerts(), opens ? QStringList{} : QStringList{alert("OpenInFailedTitle", "OpenInFailed", 1)});
        for (kit::ui::AlertView* shown : kit::ui::AlertView::visibleAlerts())
            shown->dismissWithClickedButtonIndex(0, false);
    }
}

TEST_F(ShareTest, ARangeThatCannotBeWrittenIsToldAndNothingIsHandedOver)
{
    // A file where the Documents folder should be: the PDF cannot be written.
    fs::remove_all(documents());
    QFile blocker(QString::fromStdString(documents().string()));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.write("kept");
    blocker.close();
    openPanel();
    tap(ShareButton::Mail);
    advance(0.1);
    EXPECT_TRUE(mail.messages.empty());
    EXPECT_EQ(overlayCount(), 0);
    EXPECT_EQ(alerts(), QStringList{alert("ExportFailedTitle", "ExportFailed", 1)});
    EXPECT_TRUE(host.calls.contains("reloadCurrentPage"));
    ASSERT_TRUE(blocker.open(QIODevice::ReadOnly));
    EXPECT_EQ(blocker.readAll(), "kept");
}

// Every hand-over renders beside what the Documents folder holds, never over it: the user's own
// export stays byte for byte, each new PDF takes the next free name and is what goes out, and the
// uploads still carry the notebook's name, so each replaces the notebook's file at the service.
TEST_F(ShareTest, AHandOverNeverReplacesAFileInTheDocumentsFolder)
{
    const QByteArray kept = "%PDF- the eight pages the user saved";
    {
        QFile earlier(exported());
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write(kept);
    }
    auto written = [&](int n) { return QString::fromStdString((documents() / ("a-b " + std::to_string(n) + ".pdf")).string()); };
    auto readAll = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };

    openPanel();
    tap(ShareButton::Documents);
    advance(0.1);
    EXPECT_EQ(alerts(), QStringList{savedAlert("a-b 2.pdf")});
    EXPECT_EQ(pdfPages(written(2)), 1);
    advance(1);
    for (kit::ui::AlertView* shown : kit::ui::AlertView::visibleAlerts())
        shown->dismissWithClickedButtonIndex(0, false);

    openPanel();
    tap(ShareButton::Mail);
    advance(0.1);
    ASSERT_EQ(mail.messages.size(), 1u);
    EXPECT_EQ(readAll(mail.messages[0].attachments[0].path), readAll(written(3)));
    advance(1);

    controller->uploaddropbox();
    advance(0.1);
    EXPECT_EQ(dropbox->revisionPaths, QStringList{"/a-b.pdf"});
    dropbox->revisionDone(QStringLiteral("rev-7"));
    ASSERT_EQ(dropbox->uploads.size(), 1u);
    EXPECT_EQ(dropbox->uploads[0], (QStringList{"a-b.pdf", "/", "rev-7", written(4)}));
    dropbox->uploadDone(true);
    advance(1);

    controller->uploadToBox();
    advance(0.1);
    ASSERT_EQ(box.uploads.size(), 1u);
    EXPECT_EQ(box.uploads[0].fileName, "a-b.pdf");
    EXPECT_EQ(box.uploads[0].data, readAll(written(5)));
    box.uploadDone(kit::services::kBoxSuccess);

    openPanel();
    tap(ShareButton::OpenIn);
    advance(0.7);
    EXPECT_EQ(opener.opened, QStringList{written(6)});

    controller->googleDocs();
    advance(0.3);
    auto* google = dynamic_cast<editor::GooglePopover*>(presented());
    ASSERT_TRUE(google);
    google->googlelogin()->click();
    this->google->fetchDone(std::nullopt);
    advance(0.1);
    EXPECT_EQ(this->google->uploaded, (QStringList{"%PDF-", "a-b.pdf", "a-b.pdf"}));
    EXPECT_EQ(pdfPages(written(7)), 1);

    EXPECT_EQ(readAll(exported()), kept);
}

// The overlay counts the pages as they are drawn; its "Cancel" stops the rendering half-way: no
// file, nothing handed over, no alert, the editor back on its page, and the next export whole.
TEST_F(ShareTest, TheOverlayShowsThePagesDoneAndItsCancelLeavesNoFile)
{
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancelled after two pages" : "to the end");
        host.calls.clear();
        openPanel();
        tap(ShareButton::AllPages);
        tap(ShareButton::Documents);
        ASSERT_EQ(kit::ui::ActivityOverlay::visibleOverlays().size(), 1u);
        kit::ui::ActivityOverlay* overlay = kit::ui::ActivityOverlay::visibleOverlays().front();
        std::vector<std::pair<int, int>> told;
        QObject::connect(overlay, &kit::ui::ActivityOverlay::progressChanged, overlay, [&](int done, int total) {
            told.emplace_back(done, total);
            if (cancel && done == 2) {
                ASSERT_TRUE(overlay->cancelButton());
                overlay->cancelButton()->click();
            }
        });
        advance(0.1);
        if (cancel) {
            EXPECT_EQ(told, (std::vector<std::pair<int, int>>{{1, 4}, {2, 4}}));
            EXPECT_FALSE(fs::exists(documents() / "a-b.pdf"));
            EXPECT_TRUE(alerts().isEmpty());
            EXPECT_EQ(overlayCount(), 0);
            EXPECT_FALSE(controller->isRendering());
            EXPECT_TRUE(host.calls.contains("reloadCurrentPage"));
            std::vector<std::string> left;
            for (const auto& entry : fs::directory_iterator(documents()))
                left.push_back(entry.path().filename().string());
            EXPECT_TRUE(left.empty()) << left.front();
        } else {
            EXPECT_EQ(told, (std::vector<std::pair<int, int>>{{1, 4}, {2, 4}, {3, 4}, {4, 4}}));
            EXPECT_EQ(pdfPages(exported()), 4);
            EXPECT_EQ(alerts(), QStringList{savedAlert()});
        }
        advance(1);
    }
}

// The controller going away mid-rendering stops it and nothing it started runs afterwards.
TEST_F(ShareTest, AControllerGoneMidRenderingTellsNothing)
{
    openPanel();
    tap(ShareButton::Documents);
    kit::ui::ActivityOverlay* overlay = kit::ui::ActivityOverlay::visibleOverlays().front();
    QObject::connect(overlay, &kit::ui::ActivityOverlay::progressChanged, overlay,
                     [&](int, int) { controller.reset(); });
    host.calls.clear();
    advance(1);
    EXPECT_FALSE(controller);
    EXPECT_TRUE(alerts().isEmpty());
    EXPECT_FALSE(host.calls.contains("reloadCurrentPage"));
    EXPECT_FALSE(fs::exists(documents() / "a-b.pdf"));
}

TEST_F(ShareTest, DropboxUploadsToTheSyncsPathOverItsNewestRevision)
{
    openPanel();
    tap(ShareButton::Dropbox);
    EXPECT_FALSE(host.popover);
    EXPECT_EQ(host.reports.last(), "usage:Dropbox Share");
    advance(0.3);
    auto* panel = dynamic_cast<editor::DropboxPopover*>(presented());
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->fileLabel()->text(), "a/b.pdf");
    EXPECT_FALSE(panel->actionButton("DropboxLink"));

    tapPanel("DropBoxText");
    EXPECT_EQ(overlayCount(), 1);
    advance(0.1);
    EXPECT_EQ(controller->currentDropboxPath(), "/a-b.pdf");
    EXPECT_EQ(dropbox->revisionPaths, QStringList{"/a-b.pdf"});
    dropbox->revisionDone(QStringLiteral("rev-7"));
    ASSERT_EQ(dropbox->uploads.size(), 1u);
    EXPECT_EQ(dropbox->uploads[0], (QStringList{"a-b.pdf", "/", "rev-7", exported()}));
    dropbox->uploadDone(true);
    EXPECT_EQ(alerts(), QStringList{alert("GoogleFinished", {}, 2)});
    advance(0.5);
    EXPECT_EQ(overlayCount(), 0);
    EXPECT_EQ(dropboxesMade, 1);
}

TEST_F(ShareTest, DropboxUploadsWithoutParentWhenTheRevisionsFailAndTellsAFailedUpload)
{
    controller->sendEmailDismissKB();
    controller->dropbox();
    advance(0.3);
    tapPanel("DropBoxText");
    advance(0.4);
    dropbox->revisionDone(std::nullopt);
    ASSERT_EQ(dropbox->uploads.size(), 1u);
    EXPECT_EQ(dropbox->uploads[0].at(2), "");
    dropbox->uploadDone(false);
    EXPECT_EQ(alerts(), QStringList{alert("DropBoxError", {}, 1)});
}

TEST_F(ShareTest, AnUnlinkedDropboxAsksTheLibraryToLink)
{
    int asked = 0;
    kit::Observers observers;
    observers.on(QStringLiteral("linkDropbox"), [&] { ++asked; });
    controller->dropbox();
    dropbox->linked = false;
    if (presented())
        kit::ui::dismissViewController(&screen, false);
    advance(0.5);
    controller->dropbox();
    advance(0.3);
    tapPanel("DropboxLink");
    EXPECT_EQ(asked, 1);
}

TEST_F(ShareTest, BoxAnswersInItsOwnWordsAndTheOverlayGoesAtOnce)
{
    openPanel();
    tap(ShareButton::Box);
    EXPECT_EQ(host.reports.last(), "usage:Box Share");
    advance(0.3);
    tapPanel("Sync");
    advance(0.1);
    ASSERT_EQ(box.uploads.size(), 1u);
    EXPECT_EQ(box.uploads[0].fileName, "a-b.pdf");
    EXPECT_EQ(box.uploads[0].folderId, "0");
    EXPECT_TRUE(box.uploads[0].data.startsWith("%PDF"));
    EXPECT_EQ(overlayCount(), 1);
    box.uploadDone(kit::services::kBoxNotLoggedIn);
    EXPECT_EQ(alerts(), QStringList{"Error|User not logged in.|plain"});
    EXPECT_EQ(overlayCount(), 0);
}

TEST_F(ShareTest, SigningInToBoxOpensTheBoxPanelAgain)
{
    box.loggedIn = false;
    controller->boxUpload();
    advance(0.3);
    tapPanel("Login");
    advance(0.5);
    ASSERT_TRUE(presented());
    ASSERT_TRUE(box.loginDone);
    EXPECT_FALSE(dynamic_cast<editor::BoxPopover*>(presented()));
    box.loggedIn = true;
    box.loginDone(true);
    advance(0.8);
    ASSERT_TRUE(dynamic_cast<editor::BoxPopover*>(presented()));
    tapPanel("Logout");
    EXPECT_EQ(box.logouts, 1);
}

TEST_F(ShareTest, GoogleDocsKeepsTheAccountOnlyOnceAcceptedAndUploadsTheRange)
{
    // An older version's account in the settings is moved into the credential store and shown.
    defaults->setString(QStringLiteral("googleuser"), QStringLiteral("me@example.com"));
    controller->googleDocs();
    EXPECT_EQ(host.reports.last(), "usage:Google Docs Upload");
    advance(0.3);
    auto* panel = dynamic_cast<editor::GooglePopover*>(presented());
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->googleusername()->text(), "me@example.com");
    EXPECT_EQ(secrets.value(QStringLiteral("googleuser")), "me@example.com");
    EXPECT_FALSE(defaults->contains(QStringLiteral("googleuser")));

    // Refused: the panel stays, usable again, and nothing is kept.
    panel->googlepassword()->setText(QStringLiteral("wrong"));
    panel->googlelogin()->click();
    EXPECT_FALSE(panel->googlelogin()->isEnabled());
    EXPECT_TRUE(panel->googleAuthenticating()->isVisibleTo(panel->view()));
    google->fetchDone(kit::services::GoogleDocsError{kit::services::GoogleDocsError::Kind::Refused, 403});
    EXPECT_TRUE(panel->googlelogin()->isEnabled());
    EXPECT_FALSE(panel->googleAuthenticating()->isVisibleTo(panel->view()));
    EXPECT_EQ(alerts(), QStringList{alert("GoogleAuthFailed", "GoogleAuthFailedMessage", 1)});
    EXPECT_FALSE(secrets.contains(QStringLiteral("googlepassword")));
    EXPECT_EQ(presented(), panel);

    // Accepted: kept, the panel goes, the range goes up under the file's name.
    panel->googlepassword()->setText(QStringLiteral("right"));
    panel->googlelogin()->click();
    EXPECT_EQ(googleAccounts, (QStringList{"me@example.com:wrong", "me@example.com:right"}));
    google->fetchDone(std::nullopt);
    EXPECT_EQ(secrets.value(QStringLiteral("googlepassword")), "right");
    EXPECT_EQ(overlayCount(), 1);
    advance(0.1);
    EXPECT_EQ(google->uploaded, (QStringList{"%PDF-", "a-b.pdf", "a-b.pdf"}));
    google->uploadDone(kit::services::GoogleDocsError{kit::services::GoogleDocsError::Kind::Network, 0});
    EXPECT_TRUE(alerts().contains(alert("GoogleUploadFailedTitle", "GoogleUploadFailed", 1)));
    advance(0.5);
    EXPECT_EQ(overlayCount(), 0);
}

TEST_F(ShareTest, TheTweetPictureIsThePageWithItsInkOnceAndTheSheetsEndIsTold)
{
    // The page view: white paper and a canvas child that shows the ink (half-transparent red).
    page.setAutoFillBackground(true);
    page.setStyleSheet(QStringLiteral("background: white;"));
    QWidget canvas(&page);
    canvas.setGeometry(0, 0, 768, 960);
    canvas.setStyleSheet(QStringLiteral("background: rgba(255, 0, 0, 128);"));
    canvas.setAttribute(Qt::WA_StyledBackground);
    host.canvas = &canvas;
    host.ink = QImage(768, 960, QImage::Format_RGBA8888_Premultiplied);
    host.ink.fill(Qt::transparent);
    QPainter(&host.ink).fillRect(QRect(100, 100, 10, 10), QColor(255, 0, 0, 128));

    openPanel();
    tap(ShareButton::Tweet);
    EXPECT_EQ(host.reports.last(), "usage:Tweet Note");
    EXPECT_TRUE(host.calls.contains("saveBoth clean=0"));
    ASSERT_TRUE(tweet);
    EXPECT_EQ(tweet->text, kit::localized("InitialTweet"));
    ASSERT_EQ(tweet->picture.size(), QSize(768, 960));
    const QColor inked = tweet->picture.pixelColor(105, 105);
    const QColor paper = tweet->picture.pixelColor(300, 300);
    EXPECT_EQ(paper, QColor(Qt::white)); // the canvas widget itself is left out
    EXPECT_NEAR(inked.green(), 127, 3);   // the ink laid on once: half red over white

    advance(0.3);
    tweet->done(kit::services::TweetResult::Cancelled);
    EXPECT_EQ(alerts(), QStringList{alert("TweetErrorTitle", "TweetError", 1)});
}

// The picture is the page as the editor shows it: held by the zooming stage (a window of its own),
// with ruled paper, a photo placed away from the corner in a layer that takes clicks only on its
// photos, the ink over them, and the editor's controls above the canvas left out.
TEST_F(ShareTest, TheTweetPictureShowsThePaperThePhotoWhereItIsPlacedAndNoControls)
{
    const QColor cream(250, 245, 225), rule(120, 160, 220), photo(0, 160, 0), control(255, 0, 255);
    QImage paper(768, 960, QImage::Format_ARGB32_Premultiplied);
    paper.fill(cream);
    for (int y = 90; y < 960; y += 30)
        QPainter(&paper).fillRect(QRect(0, y, 768, 2), rule);
    QImage photoPixels(200, 150, QImage::Format_ARGB32_Premultiplied);
    photoPixels.fill(photo);

    kit::ui::ScaledStage stage(nullptr);
    auto* pad = new kit::ui::View(QRectF(0, 0, 768, 960));
    stage.hold(pad); // the stage owns it from here
    auto* paperView = new kit::ui::ImageView(kit::ui::Image(paper));
    paperView->setFrame(QRectF(0, 0, 768, 960));
    pad->addSubview(paperView);
    pad->addSubview(new kit::ui::View(QRectF(68, 58, 692, 952))); // the typed text, clear
    auto* photos = new kit::ui::View(QRectF(0, 0, 768, 960));
    pad->addSubview(photos);
    auto* placed = new kit::ui::ImageView(kit::ui::Image(photoPixels));
    placed->setFrame(QRectF(300, 400, 200, 150));
    photos->addSubview(placed);
    photos->setMask(QRegion(300, 400, 200, 150));
    auto* canvas = new kit::ui::View(QRectF(0, 0, 768, 960));
    pad->addSubview(canvas);
    auto* pagesButton = new kit::ui::View(QRectF(5, 12, 50, 40));
    pagesButton->setBackgroundColor(control);
    pad->addSubview(pagesButton);
    auto* pageLabel = new kit::ui::Label(QRectF(600, 10, 160, 60), QStringLiteral("Page 3"));
    pageLabel->setBackgroundColor(control);
    pad->addSubview(pageLabel);
    host.page = pad;
    host.canvas = canvas;
    host.ink = QImage(768, 960, QImage::Format_RGBA8888_Premultiplied);
    host.ink.fill(Qt::transparent);
    QPainter(&host.ink).fillRect(QRect(380, 460, 20, 20), Qt::black); // on the photo

    controller->sendTweet();
    ASSERT_TRUE(tweet);
    const QImage& picture = tweet->picture;
    ASSERT_EQ(picture.size(), QSize(768, 960));
    const struct {
        QPoint at;
        QColor expected;
        const char* what;
    } pixels[] = {
        {{450, 520}, photo, "the photo where it is placed"},
        {{100, 100}, cream, "the page's corner, where the photo is not"},
        {{200, 91}, rule, "a ruled line"},
        {{200, 105}, cream, "the paper between two lines"},
        {{390, 470}, Qt::black, "ink over the photo"},
        {{20, 20}, cream, "where the pages button lies"},
        {{700, 40}, cream, "where the page number lies"},
    };
    for (const auto& p : pixels)
        EXPECT_EQ(picture.pixelColor(p.at).name(QColor::HexArgb), p.expected.name(QColor::HexArgb)) << p.what;
}

TEST_F(ShareTest, TheRecordingsUploadGoesThroughTheEditorsClientAndIsToldTheSameWay)
{
    EXPECT_TRUE(controller->isDropboxLinked());
    controller->uploadFile(QStringLiteral("/Dec 14 2026 17-43-05.m4a"), QStringLiteral("/"), QString(),
                           QStringLiteral("/notebook/Dec 14 2026 17-43-05.m4a"));
    ASSERT_EQ(dropbox->uploads.size(), 1u);
    dropbox->uploadDone(true);
    EXPECT_EQ(alerts(), QStringList{alert("GoogleFinished", {}, 2)});
    EXPECT_EQ(dropboxesMade, 1);
}

} // namespace

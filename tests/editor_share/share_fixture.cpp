/*
 * Builds the share tests' world and reads back what the user sees. Setup puts the PDF renderer on
 * the main loop, loads strings and settings, shows the screen, sets pad "a/b" at page 3, and hands
 * the mail, printer, opener, Box, secrets and settings objects, plus factories for Dropbox, Google
 * Docs and the tweet sheet, to a new ShareController. Teardown ends what a test left open before
 * the base store goes. The helpers turn alerts into "title|message|style" strings, count overlays,
 * return the presented controller and count a PDF's pages.
 */
#include "share_fixture.h"

#include "editor/share/share_panel.h"
#include "exchange/pdf_renderer/pdf_render_job.h"
#include "kit/graphics/pdf_document.h"
#include "kit/ui/activity_overlay.h"
#include "kit/ui/alert_view.h"
#include "kit/ui/modal.h"
#include "kit/ui/strings.h"
#include "shell/widgets/custom_alert_view.h"

#include <QDir>

namespace share_test {

void ShareFixture::SetUp()
{
    NotebookStore::SetUp();
    // Renderings run page by page on the virtual clock, so the steps below meet them the same way
    // every time.
    exchange::PdfRenderJob::setThreading(exchange::PdfRenderJob::Threading::MainLoop);
    kit::StringTable::reloadShared();
    // Settings go to an ini file under the test home, so each test's settings stay in its own
    // home.
    defaults = std::make_unique<kit::UserDefaults>(homePath() / "Preferences" / "test.ini");
    window.setRootViewController(&screen);
    window.makeKeyAndVisible();
    page.resize(768, 960);

    shared.currentPadIndex = kPad;
    shared.currentPadTitle = QStringLiteral("a/b");
    state.currentPage = 3;
    host.screen = &screen;
    host.state = &state;
    host.page = &page;

    // Each factory keeps a raw pointer to the service it makes while the controller owns it, so
    // tests can finish that service's calls; dropboxesMade counts how many Dropbox clients were
    // made.
    editor::ShareServices services{
        mail, printer, opener, box, secrets, *defaults,
        [this]() -> std::unique_ptr<editor::ShareDropbox> {
            ++dropboxesMade;
            auto made = std::make_unique<FakeDropbox>();
            dropbox = made.get();
            return made;
        },
        [this](const QString& user, const QString& password) -> std::unique_ptr<kit::services::GoogleDocsService> {
            // Every sign-in tried is recorded as "user:password", refused ones included.
            googleAccounts << user + ":" + password;
            auto made = std::make_unique<FakeGoogleDocs>();
            google = made.get();
            return made;
        },
        [this] { return canTweet; },
        [this](const QImage& picture, const QString& text, editor::ShareServices::TweetDone done) {
            // The finishing callback is kept so a test can end the sheet with any result.
            tweet = TweetSheetCall{picture, text, std::move(done)};
            return std::make_unique<kit::ui::ViewController>();
        },
        homePath() / "Mail",
    };
    controller = std::make_unique<editor::ShareController>(host, std::move(services), shared, state, store);
}

void ShareFixture::TearDown()
{
    // The controller goes first, then alerts, overlays and any modal, and five clock seconds plus
    // posted work run before the renderer is put back on its worker thread for other tests.
    controller.reset();
    for (kit::ui::AlertView* alert : kit::ui::AlertView::visibleAlerts())
        alert->dismissWithClickedButtonIndex(0, false);
    kit::ui::ActivityOverlay::removeAll(false);
    if (kit::ui::presentedViewController(&screen))
        kit::ui::dismissViewController(&screen, false);
    clock.advance(5);
    clock.runPosted();
    exchange::PdfRenderJob::setThreading(exchange::PdfRenderJob::Threading::Worker);
    NotebookStore::TearDown();
}

void ShareFixture::addPages(int pageCount)
{
    // Pages are numbered 1 to pageCount on kPad, each with the text "Page n".
    for (int n = 1; n <= pageCount; ++n) {
        auto row = store.create(shell::store::entity::Page);
        row.setText(shell::store::page::pagePadID, kPad);
        row.setInteger(shell::store::page::pageNO, n);
        row.setText(shell::store::page::text, QStringLiteral("Page %1").arg(n));
    }
    ASSERT_TRUE(store.save().ok());
}

editor::SharePanelViewController* ShareFixture::openPanel()
{
    // The same call closes a panel already shown, so calling this with one open returns no panel.
    controller->sendEmailDismissKB();
    return controller->panel();
}

QStringList ShareFixture::alerts() const
{
    QStringList shown;
    for (kit::ui::AlertView* alert : kit::ui::AlertView::visibleAlerts()) {
        const auto* custom = dynamic_cast<CustomAlertView*>(alert);
        // A CustomAlertView gives its style number, 0 when unset; any other alert reads "plain".
        const QString look = custom ? QString::number(custom->style().value_or(0)) : QStringLiteral("plain");
        shown << alert->title() + "|" + alert->message() + "|" + look;
    }
    return shown;
}

QString ShareFixture::alert(const QString& titleKey, const QString& messageKey, int style)
{
    // An empty message key leaves the middle empty, e.g. alert("GoogleFinished", {}, 2) gives the
    // title, then "||2".
    return kit::localized(titleKey) + "|" + (messageKey.isEmpty() ? QString() : kit::localized(messageKey)) + "|"
           + QString::number(style);
}

QString ShareFixture::savedAlert(const QString& fileName) const
{
    // Native separators make the folder match how the alert text shows it.
    const QString folder = QDir::toNativeSeparators(QString::fromStdString(documents().string()));
    return kit::localized("ExportAlertTitle") + "|" + kit::localized("ExportAlert").arg(folder, fileName) + "|2";
}

int ShareFixture::overlayCount() const
{
    return int(kit::ui::ActivityOverlay::visibleOverlays().size());
}

kit::ui::ViewController* ShareFixture::presented() const
{
    return kit::ui::presentedViewController(&screen);
}

int ShareFixture::pdfPages(const QString& path)
{
    const auto document = kit::PdfDocument::open(path.toStdString());
    // A file that cannot be opened gives -1, so it never equals a real page count.
    return document ? document->pageCount() : -1;
}

} // namespace share_test

/*
 * Drives the two import pickers and their helpers under a bare host screen in a window. The
 * Documents popup lists local PDFs, opens a file dialog, and removes files by swipe. The Dropbox
 * popup lists a fake account's PDFs and downloads the picked one into Documents before handing it
 * over. A pick is seen through the shared editing state's launch URL and through the notifications
 * recorded in posted, whose order the tests check. Time moves only when the virtual clock is
 * advanced, so slides, fades and delays are stepped by hand. Other tests cover the editor-side
 * report during an import, the hooks that installing the pickers fills, and the Dropbox link flow.
 */
#include "shell/pickers/import_dropbox_popup.h"
#include "shell/pickers/import_dropbox_table_view.h"
#include "shell/pickers/import_pdf_popup.h"
#include "shell/pickers/import_pdf_table_view.h"
#include "shell/pickers/import_under_editor.h"
#include "shell/pickers/install_pickers.h"
#include "shell/pickers/pdf_choices.h"

#include "tests/kit_services_dropbox/fake_dropbox.h"
#include "tests/support/child_at.h"
#include "tests/support/settings_home.h"

#include "kit/foundation/clock.h"
#include "kit/foundation/credentials.h"
#include "kit/foundation/notification_center.h"
#include "kit/foundation/paths.h"
#include "kit/ui/activity_overlay.h"
#include "kit/ui/alert_view.h"
#include "kit/ui/image_view.h"
#include "kit/ui/modal.h"
#include "kit/ui/strings.h"
#include "kit/ui/swipe_delete_row.h"
#include "kit/ui/window.h"
#include "shell/app_delegate/shared_editing_state.h"
#include "shell/help/sheet_text_view.h"
#include "shell/library/library_hooks.h"
#include "shell/notebooks/notebook_manager.h"
#include "shell/widgets/custom_alert_view.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using kit::services::DropboxSession;

QByteArray contentOf(const fs::path& file)
{
    QFile f(QString::fromStdString(file.string()));
    // A file that is absent reads as "<missing>", so a comparison tells it apart from an empty
    // file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const fs::path& file, const QByteArray& content)
{
    // Binary mode writes the bytes as they are.
    std::ofstream(file, std::ios::binary) << content.toStdString();
}

// Every test: settings and Documents in a temporary home, a virtual clock, a screen in the window
// that presents the pickers as the library does, and the notifications the pickers post recorded
// in order.
class PickerTest : public ::testing::Test {
protected:
    PickerTest()
    {
        kit::setClock(&clock);
        kit::setCredentialStore(&secrets);
        window.setRootViewController(&host);
        window.makeKeyAndVisible();
        fs::create_directories(documents());
        // Records the names in the order they are posted; the lambda keeps the literal's pointer,
        // which lives as long as the program.
        for (const char* name : {"importPDF", "dismissPDFModal", "downloadPDFDropbox"})
            observers.on(name, [this, name] { posted << name; });
    }
    ~PickerTest() override
    {
        // Any picker and alert still shown are closed without animation. One more second and a
        // flush of posted events let their queued work run before the shared session, hooks,
        // credentials and clock are reset.
        if (kit::ui::presentedViewController(&host))
            kit::ui::dismissViewController(&host, false);
        for (kit::ui::AlertView* alert : kit::ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        clock.advance(1);
        QCoreApplication::sendPostedEvents(nullptr, 0);
        DropboxSession::setSharedSession(nullptr);
        library::resetHooks();
        kit::setCredentialStore(nullptr);
        kit::setClock(nullptr);
    }

    fs::path documents() const { return kit::paths::documents(); }

    // Presents picker as a form sheet and lets it slide in; returns its view.
    QWidget* present(std::unique_ptr<kit::ui::ViewController> picker)
    {
        kit::ui::ViewController* raw = picker.get();
        // Ownership moves to the host, so raw is kept to reach the picker's view.
        EXPECT_TRUE(kit::ui::presentViewController(
            &host, std::move(picker),
            {kit::ui::ModalPresentationStyle::FormSheet, kit::ui::ModalTransitionStyle::CoverVertical}, true));
        // Advancing by the transition length ends the slide-in, so the sheet has its final frame.
        clock.advance(kit::ui::kModalTransitionDuration);
        return raw->view();
    }
    bool pickerShown() { return kit::ui::presentedViewController(&host) != nullptr; }
    // Lets a dismissal slide out.
    void settle() { clock.advance(kit::ui::kModalTransitionDuration + 0.1); }

    CustomAlertView* shownAlert() const
    {
        const auto alerts = kit::ui::AlertView::visibleAlerts();
        // The newest alert is last. The cast gives null when that alert is not a CustomAlertView.
        return alerts.empty() ? nullptr : dynamic_cast<CustomAlertView*>(alerts.back());
    }

    SettingsHome home;
    kit::VirtualClock clock;
    kit::MemoryCredentialStore secrets;
    kit::ui::ViewController host;
    kit::ui::Window window;
    SharedEditingState state;
    kit::Observers observers;
    QStringList posted;
};

// ---- the Documents folder ----

class DocumentsPickerTest : public PickerTest {
protected:
    // Only valid once open() has run and the picker has made its list.
    pickers::ImportPDFTableView& list() { return *picker->pdffiles(); }
    // Looks for the cell whose swipe row's label reads name, and gives null when no row matches.
    kit::ui::SwipeDeleteRow* rowOf(const QString& name)
    {
        kit::ui::TableView* table = list().tableView();
        for (int row = 0; row < table->numberOfRows(); ++row)
            if (auto* content = table->cellForRow(row)->findChild<kit::ui::SwipeDeleteRow*>();
                content && content->findChild<kit::ui::Label*>()->text() == name)
                return content;
        return nullptr;
    }
    QWidget* open()
    {
        auto made = std::make_unique<pickers::ImportPDFPopup>(state);
        picker = made.get();
        return present(std::move(made));
    }

    pickers::ImportPDFPopup* picker = nullptr;
};

TEST_F(DocumentsPickerTest, ShowsThePdfFilesOfTheDocumentsFolderBesideHowToPutThemThere)
{
    for (const char* name : {"a.pdf", "b.PDF", "c.Pdf", "notes.txt"})
        writeFile(documents() / name, "%PDF");
    fs::create_directory(documents() / "d.pdf");
    QWidget* sheet = open();

    // The sheet is 540 by 620, and the frames below are in its coordinates.
    EXPECT_EQ(kit::ui::bounds(sheet), QRectF(0, 0, 540, 620));
    auto* close = childAt<kit::ui::Button>(sheet, QRectF(480, 10, 30, 30));
    ASSERT_NE(close, nullptr);
    auto* icon = childAt<kit::ui::ImageView>(sheet, QRectF(25, 25, 150, 150));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->image().name(), "PDFImportIcon.png");
    // The text ends above the "Choose" button and names the folder the list shows, where it is.
    auto* text = childAt<help::SheetTextView>(sheet, QRectF(175, 40, 325, 95));
    ASSERT_NE(text, nullptr);
    // The folder is shown with native separators, so the text check uses the same form.
    const QString folder = QDir::toNativeSeparators(QString::fromStdString(documents().string()));
    EXPECT_EQ(text->text(), kit::localized("ImportPDFSupport").arg(folder));
    EXPECT_TRUE(text->text().contains(folder)) << text->text().toStdString();
    EXPECT_EQ(text->document()->defaultFont().pixelSize(), 14);
    // A 490 by 400 holder sits at (25, 200), and the list fills it from its origin.
    ASSERT_NE(childAt<kit::ui::View>(sheet, QRectF(25, 200, 490, 400)), nullptr);
    EXPECT_EQ(kit::ui::frame(list().view()), QRectF(0, 0, 490, 400));
    EXPECT_EQ(list().title(), "PDF Files");

    // Sorted, because the listing follows the file system's order. notes.txt and c.Pdf are left
    // out, and the d.pdf folder is in.
    QStringList names(list().subpaths().begin(), list().subpaths().end());
    names.sort();
    EXPECT_EQ(names, QStringList({"a.pdf", "b.PDF", "d.pdf"}));
    EXPECT_EQ(list().tableView()->numberOfRows(), 3);
    EXPECT_EQ(list().tableView()->rectForRow(1).height(), 45);

    // The cross closes it, and nothing is handed over.
    close->click();
    settle();
    EXPECT_FALSE(pickerShown());
    EXPECT_TRUE(posted.isEmpty());
    EXPECT_TRUE(state.launchURL.isEmpty());
}

TEST_F(DocumentsPickerTest, PickingAFileHandsItToTheImportAndCloses)
{
    writeFile(documents() / "My Notes.pdf", "%PDF");
    open();
    kit::ui::SwipeDeleteRow* row = rowOf("My Notes.pdf");
    ASSERT_NE(row, nullptr);
    // The pick happens inside the click: both notifications and the URL are there at once, with no
    // event loop run.
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(60, 20));

    EXPECT_EQ(posted, QStringList({"importPDF", "dismissPDFModal"}));
    EXPECT_EQ(state.launchURL, pickers::pdfImportUrl(documents(), "My Notes.pdf"));
    EXPECT_TRUE(state.launchURL.startsWith("file:///"));
    EXPECT_TRUE(state.launchURL.endsWith("/My%20Notes.pdf"));
    settle();
    EXPECT_FALSE(pickerShown());
}

TEST_F(DocumentsPickerTest, APdfChosenAnywhereInTheFileDialogIsHandedOverAsAListedOne)
{
    // The file lies outside Documents, in a folder whose name has a space and '#', and its own
    // name has non-ASCII letters, so the URL must carry all of them.
    const fs::path elsewhere = fs::path(home.path().toStdString()) / "Downloads" / "Trip #2";
    fs::create_directories(elsewhere);
    writeFile(elsewhere / "Notes été.pdf", "%PDF");
    // decodeName turns the local-encoded path into the QString the dialog works with.
    const QString chosen = QFile::decodeName((elsewhere / "Notes été.pdf").c_str());

    QWidget* sheet = open();
    auto* choose = sheet->findChild<kit::ui::Button*>("choosePdf");
    ASSERT_NE(choose, nullptr);
    choose->click();
    auto* dialog = window.findChild<QFileDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(posted.isEmpty());
    dialog->selectFile(chosen);
    // accept is invoked as a slot, as if OK had been pressed, without running a modal loop.
    QMetaObject::invokeMethod(dialog, "accept");

    EXPECT_EQ(posted, QStringList({"importPDF", "dismissPDFModal"}));
    // toLocalFile turns the URL back into the chosen path, so the file is handed over where it
    // lies.
    EXPECT_EQ(QUrl(state.launchURL).toLocalFile(), chosen);
    settle();
    EXPECT_FALSE(pickerShown());
}

TEST_F(DocumentsPickerTest, TheFileDialogOpensInTheDocumentsFolderWithNothingTyped)
{
    QWidget* sheet = open();
    fs::remove_all(documents()); // gone since the list was made: made again for the dialog
    sheet->findChild<kit::ui::Button*>("choosePdf")->click();
    // QPointer follows the dialog, in case the picker's close deletes it.
    QPointer<QFileDialog> dialog = window.findChild<QFileDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(QFileInfo(dialog->directory().absolutePath()).canonicalFilePath(),
              QFileInfo(QFile::decodeName(documents().c_str())).canonicalFilePath());
    // The dialog's file name field is found by its object name; it must start empty.
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QString());
    dialog->reject();
}

TEST_F(DocumentsPickerTest, TheFileDialogClosesWithThePickerAndChoosesNothing)
{
    QWidget* sheet = open();
    sheet->findChild<kit::ui::Button*>("choosePdf")->click();
    // The QPointer turns null once the dialog is deleted, which is what the test checks.
    QPointer<QFileDialog> dialog = window.findChild<QFileDialog*>();
    ASSERT_NE(dialog, nullptr);
    // The lock closes presented screens at once.
    kit::ui::dismissViewController(&host, false);
    settle();
    // Deletions queued with deleteLater run only on DeferredDelete events, which this flush
    // delivers.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    EXPECT_TRUE(posted.isEmpty());
    EXPECT_TRUE(state.launchURL.isEmpty());
}

TEST_F(DocumentsPickerTest, SwipingDeletesTheFileAndItsRow)
{
    for (const char* name : {"a.pdf", "b.pdf"})
        writeFile(documents() / name, "%PDF");
    // A folder named full.pdf is listed, but it holds a file, so it cannot be removed.
    fs::create_directory(documents() / "full.pdf");
    writeFile(documents() / "full.pdf" / "keep.txt", "mine");
    open();

    // A swipe to the left shows the delete button; it removes the file.
    kit::ui::SwipeDeleteRow* row = rowOf("a.pdf");
    ASSERT_NE(row, nullptr);
    // Pressing at x = 300 and releasing at x = 200 is a 100 px drag to the left.
    QTest::mousePress(row, Qt::LeftButton, {}, QPoint(300, 20));
    QTest::mouseMove(row, QPoint(200, 22));
    QTest::mouseRelease(row, Qt::LeftButton, {}, QPoint(200, 22));
    ASSERT_TRUE(row->deleteButton()->isVisible());
    // Seen: red at the row's right end, on the white list.
    const QRect button = row->deleteButton()->geometry();
    // The button ends 10 px short of the row's right edge.
    EXPECT_EQ(button.right() + 1, row->width() - 10);
    // Samples the rendered row 2 px inside the button's left edge at half its height: the red must
    // be strong and the green weak.
    const QColor seen = row->grab().toImage().pixelColor(button.topLeft() + QPoint(2, button.height() / 2));
    EXPECT_GT(seen.red(), 150) << seen.name().toStdString();
    EXPECT_LT(seen.green(), 80) << seen.name().toStdString();
    row->deleteButton()->click();
    // The file and its name go at once, while the row stays until its fade ends.
    EXPECT_FALSE(fs::exists(documents() / "a.pdf"));
    EXPECT_EQ(std::count(list().subpaths().begin(), list().subpaths().end(), "a.pdf"), 0);
    // The fading row takes no pick.
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(60, 20));
    EXPECT_TRUE(posted.isEmpty());
    // Once the fade is over the row is gone: 3 rows become 2.
    clock.advance(pickers::ImportPDFTableView::kFadeSeconds + 0.1);
    EXPECT_EQ(list().tableView()->numberOfRows(), 2);

    // A folder with something in it is not removed: only logged, and its row goes all the same.
    list().deleteFile("full.pdf");
    EXPECT_TRUE(fs::exists(documents() / "full.pdf" / "keep.txt"));
    list().deleteFile("b.pdf");
    clock.advance(pickers::ImportPDFTableView::kFadeSeconds + 0.1);
    EXPECT_TRUE(list().subpaths().empty());
    EXPECT_EQ(list().tableView()->numberOfRows(), 0);
    EXPECT_FALSE(fs::exists(documents() / "b.pdf"));
    // An empty list does not close the picker.
    EXPECT_TRUE(pickerShown());
}

// ---- Dropbox ----

class DropboxPickerTest : public PickerTest {
protected:
    DropboxPickerTest()
    {
        const QJsonObject token{{"access_token", fake.accessToken}, {"refresh_token", fake.refreshToken}, {"expires_at", 0}};
        secrets.write(DropboxSession::kTokenCredential, QString::fromUtf8(QJsonDocument(token).toJson()), {});
        DropboxSession::setSharedSession(std::make_unique<DropboxSession>("abcdefghijklmno", "onmlkjihgfedcba",
                                                                          "sandbox", fake.addresses()));
        // Three PDFs in three letter cases, a text file and a folder named like a PDF, so the
        // listing has something to leave out.
        for (const char* name : {"a.pdf", "b.PDF", "c.Pdf", "notes.txt"})
            fake.addFile(QString("/") + name, QByteArray("%PDF from Dropbox: ") + name);
        fake.addFolder("/Folder.pdf");
    }

    QWidget* open()
    {
        auto made = std::make_unique<pickers::ImportDropboxPopup>(state);
        picker = made.get();
        return present(std::move(made));
    }
    // Runs the event loop until the listing has been shown (or the picker has gone).
    void waitForListing()
    {
        // Stops on whichever comes first: the picker gone, the list shown, or an alert. Failing
        // cases end without the list.
        runUntil([&] { return !pickerShown() || picker->pdffiles() || shownAlert(); });
    }
    // Clicks the cell whose label reads name, and fails the test when no row has it.
    void pick(const QString& name)
    {
        kit::ui::TableView* table = picker->pdffiles()->tableView();
        for (int row = 0; row < table->numberOfRows(); ++row)
            if (table->cellForRow(row)->findChild<kit::ui::Label*>()->text() == name) {
                QTest::mouseClick(table->cellForRow(row), Qt::LeftButton, {}, QPoint(60, 20));
                return;
            }
        ADD_FAILURE() << "no row " << name.toStdString();
    }

    FakeDropbox fake;
    pickers::ImportDropboxPopup* picker = nullptr;
};

TEST_F(DropboxPickerTest, ListsThePdfFilesAtTheTopOfTheApplicationsFolder)
{
    QWidget* sheet = open();
    // While the folder is listed.
    EXPECT_EQ(picker->redX()->isVisible(), true);
    EXPECT_EQ(kit::ui::frame(picker->status()), QRectF(150, 300, 240, 40));
    EXPECT_EQ(picker->status()->text(), kit::localized("LoadingDBFiles"));
    EXPECT_TRUE(picker->status()->isVisible());
    EXPECT_EQ(kit::ui::frame(picker->directory()), QRectF(150, 150, 240, 40));
    EXPECT_EQ(picker->directory()->text(), "Dropbox/Inkwright");
    EXPECT_FALSE(picker->directory()->isVisible());
    EXPECT_TRUE(picker->uploading()->isVisible());
    EXPECT_TRUE(picker->uploading()->isAnimating());
    // The spinner is centred at x = 270, the middle of the 540-wide sheet.
    EXPECT_EQ(kit::ui::frame(picker->uploading()).center(), QPointF(270, 290));
    auto* logo = childAt<kit::ui::ImageView>(sheet, QRectF(85, 20, 350, 109));
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->image().name(), "DropBoxLogo.png");

    waitForListing();
    ASSERT_NE(picker->pdffiles(), nullptr);
    const auto& names = picker->pdffiles()->subpaths();
    EXPECT_EQ(QStringList(names.begin(), names.end()), QStringList({"a.pdf", "b.PDF", "c.Pdf"}));
    EXPECT_EQ(picker->pdffiles()->tableView()->numberOfRows(), 3);
    EXPECT_EQ(picker->pdffiles()->title(), "PDF Files");
    EXPECT_NE(childAt<kit::ui::View>(sheet, QRectF(25, 200, 490, 400)), nullptr);
    EXPECT_TRUE(picker->directory()->isVisible());
    EXPECT_FALSE(picker->status()->isVisible());
    EXPECT_FALSE(picker->uploading()->isVisible());
    // The folder is listed with exactly one request.
    EXPECT_EQ(fake.requestsTo("/api/2/files/list_folder").size(), 1u);
}

TEST_F(DropboxPickerTest, APickedFileIsDownloadedIntoDocumentsThenImported)
{
    // An older copy sits under the same name, so the download must replace it.
    writeFile(documents() / "b.PDF", "an older copy");
    open();
    waitForListing();
    pick("b.PDF");

    // The URL is written at the pick, before the download. Only downloadPDFDropbox has been posted
    // so far.
    EXPECT_EQ(state.launchURL, pickers::pdfImportUrl(documents(), "b.PDF"));
    EXPECT_EQ(posted, QStringList({"downloadPDFDropbox"}));
    EXPECT_EQ(picker->status()->text(), kit::localized("DownloadImportDB"));
    // A second pick while the file comes down asks for nothing more.
    pick("a.pdf");
    EXPECT_EQ(posted, QStringList({"downloadPDFDropbox"}));

    // The file might already be here (a fast connection); the sheet changes 0.3 s after the pick.
    clock.advance(pickers::ImportDropboxPopup::kHideTableDelay);
    if (pickerShown()) {
        EXPECT_FALSE(picker->redX()->isVisible());
        EXPECT_FALSE(picker->directory()->isVisible());
        EXPECT_FALSE(picker->pdffiles()->view()->isVisibleTo(picker->view()));
        EXPECT_TRUE(picker->uploading()->isVisible());
        EXPECT_TRUE(picker->status()->isVisible());
    }

    // importPDF and dismissPDFModal come only after the download has finished.
    runUntil([&] { return posted.size() == 3; });
    EXPECT_EQ(posted, QStringList({"downloadPDFDropbox", "importPDF", "dismissPDFModal"}));
    // The older copy has been overwritten with the fake's bytes.
    EXPECT_EQ(contentOf(documents() / "b.PDF"), "%PDF from Dropbox: b.PDF");
    const auto asked = fake.requestsTo("/content/2/files/download");
    ASSERT_EQ(asked.size(), 1u);
    // Exactly one download was asked for, and it names the picked file's path in the account.
    EXPECT_EQ(asked[0].arg().value("path").toString(), "/b.PDF");
    settle();
    EXPECT_FALSE(pickerShown());
    EXPECT_EQ(shownAlert(), nullptr);
}

TEST_F(DropboxPickerTest, AFailedDownloadClosesThePickerWithTheErrorAndImportsNothing)
{
    writeFile(documents() / "a.pdf", "mine");
    // The download endpoint gets a scripted response that the picker must take as a failed
    // download.
    fake.script("/content/2/files/download", FakeDropbox::Response{200, "%PDF from Dr", {}, false, 5});
    open();
    waitForListing();
    pick("a.pdf");
    runUntil([&] { return posted.size() == 2; });

    EXPECT_EQ(posted, QStringList({"downloadPDFDropbox", "dismissPDFModal"}));
    // The failed download leaves the local file as it was, and importPDF is never posted even
    // though the URL was written.
    EXPECT_EQ(contentOf(documents() / "a.pdf"), "mine");
    EXPECT_EQ(state.launchURL, pickers::pdfImportUrl(documents(), "a.pdf"));
    CustomAlertView* alert = shownAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), kit::localized("DropBoxError"));
    EXPECT_TRUE(alert->message().isEmpty());
    EXPECT_EQ(alert->style(), 1);
    settle();
    EXPECT_FALSE(pickerShown());
}

TEST_F(DropboxPickerTest, AListingThatFailsClosesThePickerWithTheError)
{
    struct Case {
        const char* what;
        std::function<void()> arrange;
    };
    // Three ways the listing can fail. Each arrange changes the fixture before its picker opens,
    // and no change is undone between cases.
    const Case cases[] = {
        {"refused", [this] { fake.script("/api/2/files/list_folder", {500, "trouble", {}}); }},
        {"link withdrawn", [this] { fake.accessToken = "another"; }},
        {"no Dropbox set up", [] { DropboxSession::setSharedSession(nullptr); }},
    };
    for (const Case& c : cases) {
        c.arrange();
        open();
        waitForListing();
        CustomAlertView* alert = shownAlert();
        ASSERT_NE(alert, nullptr) << c.what;
        EXPECT_EQ(alert->title(), kit::localized("DropBoxError")) << c.what;
        EXPECT_EQ(alert->style(), 1) << c.what;
        alert->dismissWithClickedButtonIndex(0, false);
        settle();
        EXPECT_FALSE(pickerShown()) << c.what;
        EXPECT_TRUE(posted.isEmpty()) << c.what;
    }
}

TEST_F(DropboxPickerTest, ANameThatIsNotOnePlainFileNameNeverBecomesAFile)
{
    // A listing cannot offer such a name, but the list guards the Documents folder itself as well.
    pickers::ImportDropboxTableView list(state);
    // The view is loaded first, so the list can take rows.
    list.view();
    // Bypasses the listing: the name is put in and picked directly.
    list.insertFile("../outside.pdf");
    list.loadFinish();
    list.pickFile("../outside.pdf");
    runUntil([&] { return posted.contains("dismissPDFModal"); });
    EXPECT_EQ(posted, QStringList({"downloadPDFDropbox", "dismissPDFModal"}));
    EXPECT_TRUE(fake.requestsTo("/content/2/files/download").empty());
    // Nothing is written beside the Documents folder, and no download is requested.
    EXPECT_FALSE(fs::exists(documents().parent_path() / "outside.pdf"));
    ASSERT_NE(shownAlert(), nullptr);
}

// ---- the page editor while a PDF is imported under it ----

// The import's own overlay lies over the editor (the library puts it over whatever screen is in
// front): the editor adds none that would hide its Cancel, and tells only of a notebook made.
TEST_F(PickerTest, TheEditorTellsOnlyOfANotebookMade)
{
    // Reports as the page editor would while a PDF is imported under it.
    pickers::ImportUnderEditor report;

    report.importPDF();
    EXPECT_TRUE(report.isImportUnderWay());
    // The report puts up no overlay of its own.
    EXPECT_TRUE(kit::ui::ActivityOverlay::visibleOverlays().empty());
    report.importPDFDone();
    EXPECT_FALSE(report.isImportUnderWay());
    CustomAlertView* alert = shownAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), kit::localized("ImportPDFDone"));
    EXPECT_EQ(alert->message(), kit::localized("ImportPDFMessage"));
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "OK");
    EXPECT_EQ(alert->style(), 2);
    alert->dismissWithClickedButtonIndex(0, false);

    // An import that made nothing: the library has said why.
    report.importPDF();
    report.importPDFFailed();
    EXPECT_FALSE(report.isImportUnderWay());
    // A second lets anything delayed show itself; no alert may appear after a failure.
    clock.advance(1);
    EXPECT_EQ(shownAlert(), nullptr);
}

// ---- plugged into the library ----

TEST_F(PickerTest, TheLibraryGetsBothPickersAndTheDropboxLink)
{
    // Installing fills the library's hooks for making a picker and presenting the Dropbox link.
    installPickers();
    ASSERT_TRUE(library::hooks().makeImportPicker);
    ASSERT_TRUE(library::hooks().presentDropboxLink);
    // Each picker kind gives its own popup class. The picker lives only until the end of the
    // expression.
    EXPECT_NE(dynamic_cast<pickers::ImportPDFPopup*>(
                  pickers::makeImportPicker(notebooks::ImportPicker::DocumentsFolder, state).get()),
              nullptr);
    EXPECT_NE(dynamic_cast<pickers::ImportDropboxPopup*>(
                  pickers::makeImportPicker(notebooks::ImportPicker::Dropbox, state).get()),
              nullptr);

    // Linking opens the authorize page; when it cannot, the user is told why.
    FakeDropbox fake;
    auto session = std::make_unique<DropboxSession>("abcdefghijklmno", "onmlkjihgfedcba", "sandbox", fake.addresses());
    std::vector<QUrl> opened;
    // The opener records each URL and reports that it was opened.
    session->setUrlOpener([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    DropboxSession::setSharedSession(std::move(session));
    pickers::linkDropbox();
    ASSERT_EQ(opened.size(), 1u);
    // Linking opens one page, the fake's authorize address, and shows no alert.
    EXPECT_TRUE(opened[0].toString().startsWith(fake.base() + "/authorize?"));
    EXPECT_EQ(shownAlert(), nullptr);

    struct Case {
        const char* what;
        std::unique_ptr<DropboxSession> session;
        const char* titleKey;
        const char* messageKey; // "" for none
    };
    Case cases[] = {
        {"no session", nullptr, "DropboxNotConfiguredTitle", "DropboxNotConfigured"},
        {"no keys", std::make_unique<DropboxSession>("", "", "sandbox", fake.addresses()), "DropboxNotConfiguredTitle",
         "DropboxNotConfigured"},
        {"no browser",
         std::make_unique<DropboxSession>("abcdefghijklmno", "onmlkjihgfedcba", "sandbox", fake.addresses()),
         "DropBoxError", ""},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only a real session gets an opener that refuses. The null session stays null, and the
        // session with empty keys fails before opening anything.
        if (c.session)
            c.session->setUrlOpener([](const QUrl&) { return false; });
        DropboxSession::setSharedSession(std::move(c.session));
        pickers::linkDropbox();
        ASSERT_NE(shownAlert(), nullptr);
        EXPECT_EQ(shownAlert()->title(), kit::localized(c.titleKey));
        // An empty messageKey means the alert carries no message.
        EXPECT_EQ(shownAlert()->message(), *c.messageKey ? kit::localized(c.messageKey) : QString());
        shownAlert()->dismissWithClickedButtonIndex(0, false);
    }
    DropboxSession::setSharedSession(nullptr);
}

} // namespace

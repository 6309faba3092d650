// Printing a long PDF in the background, what becomes of it when the application ends mid-way, and
// printing without the print module.
#include "kit/services/printing.h"

#include "kit/ui/activity_overlay.h"
#include "kit/ui/application.h"
#include "tests/support/run_events.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

using kit::services::DesktopPrintController;
using kit::services::PrintOutcome;

struct Quiet : kit::ui::ApplicationDelegate {
    bool didFinishLaunchingWithOptions(const kit::ui::LaunchOptions&) override { return true; }
};

// A PDF of pageCount letter-size pages sharing one drawing, written out by hand: a PDF writer
// takes far longer to make hundreds of pages than printing takes to stop.
QString writeLongPdf(const QTemporaryDir& dir, int pageCount)
{
    QByteArray pdf = "%PDF-1.4\n";
    std::vector<qsizetype> offsets;
    const auto object = [&](const QByteArray& body) {
        offsets.push_back(pdf.size());
        pdf += QByteArray::number(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    QByteArray kids;
    for (int n = 0; n < pageCount; ++n)
        kids += QByteArray::number(4 + n) + " 0 R ";
    const QByteArray drawing = "0 0 0 rg 20 20 300 200 re f";
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pageCount) + " >>");
    object("<< /Length " + QByteArray::number(drawing.size()) + " >>\nstream\n" + drawing + "\nendstream");
    for (int n = 0; n < pageCount; ++n)
        object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 3 0 R >>");
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
           + QByteArray::number(xref) + "\n%%EOF\n";
    const QString path = dir.filePath(QStringLiteral("long.pdf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        return {};
    return path;
}

void runUntil(const std::function<bool()>& done)
{
    EXPECT_TRUE(test_support::runEventsUntil(done)) << "what the test waits for never came";
}

// Closing the window while a long notebook prints: the printing stops after the page being drawn,
// its thread is gone and its overlay with it before the application object goes, and nothing is
// told to a main thread that is being torn down.
TEST(Printing, PrintingStillGoingOnWhenTheApplicationEndsStopsWithIt)
{
    QTemporaryDir dir;
    const int pageCount = 300;
    const QString path = writeLongPdf(dir, pageCount);
    Quiet delegate;
    auto application = std::make_unique<kit::ui::Application>(delegate);
    QWidget host;
    host.resize(768, 1004);
    DesktopPrintController controller;
    auto device = std::make_shared<QPdfWriter>(dir.filePath(QStringLiteral("printed.pdf")));
    device->setResolution(150);

    std::optional<PrintOutcome> told;
    controller.printInBackground(device, path, &host, [&](PrintOutcome outcome) { told = outcome; });
    ASSERT_TRUE(controller.isPrinting());
    ASSERT_EQ(kit::ui::ActivityOverlay::visibleOverlays().size(), 1u);
    kit::ui::ActivityOverlay* overlay = kit::ui::ActivityOverlay::visibleOverlays().front();
    int drawn = 0;
    QObject::connect(overlay, &kit::ui::ActivityOverlay::progressChanged, overlay,
                     [&](int done, int total) {
                         EXPECT_EQ(total, pageCount);
                         drawn = done;
                     });
    runUntil([&] { return drawn > 0; });

    application.reset();
    EXPECT_FALSE(controller.isPrinting());
    EXPECT_LT(drawn, pageCount);
    QCoreApplication::processEvents();
    EXPECT_FALSE(told);
    EXPECT_TRUE(kit::ui::ActivityOverlay::visibleOverlays().empty());
}

// Without an end of the application in between, the same printing goes to its end and says so.
TEST(Printing, PrintingTellsItsEndOnTheMainThread)
{
    QTemporaryDir dir;
    const QString path = writeLongPdf(dir, 3);
    QWidget host;
    DesktopPrintController controller;
    auto device = std::make_shared<QPdfWriter>(dir.filePath(QStringLiteral("printed.pdf")));
    device->setResolution(72);
    std::optional<PrintOutcome> told;
    controller.printInBackground(device, path, &host, [&](PrintOutcome outcome) { told = outcome; });
    runUntil([&] { return told.has_value(); });
    EXPECT_EQ(*told, PrintOutcome::Printed);
    EXPECT_FALSE(controller.isPrinting());
    QCoreApplication::processEvents();
    EXPECT_TRUE(kit::ui::ActivityOverlay::visibleOverlays().empty());
}

// Without the print module, the print is still offered and fails when asked for, in every way in,
// with no dialog and no crash: the user is told it did not print.
TEST(Printing, WithoutTheModulePrintingFailsAndSaysSo)
{
    QTemporaryDir dir;
    const QString path = writeLongPdf(dir, 3);
    kit::print::setPrintModulePathForTests(dir.filePath(QStringLiteral("inkwright-print.so")));
    struct Restore {
        ~Restore() { kit::print::setPrintModulePathForTests({}); }
    } restore;
    QWidget host;
    DesktopPrintController controller;

    EXPECT_TRUE(controller.isPrintingAvailable());

    std::optional<PrintOutcome> told;
    controller.printPdf(path, QStringLiteral("long.pdf"), &host, QRectF(),
                        [&](PrintOutcome outcome) { told = outcome; });
    QCoreApplication::processEvents();
    EXPECT_EQ(told, PrintOutcome::Failed);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    QPdfWriter writer(dir.filePath(QStringLiteral("direct.pdf")));
    EXPECT_EQ(kit::services::printPdfPages(path, writer), PrintOutcome::Failed);

    told.reset();
    auto device = std::make_shared<QPdfWriter>(dir.filePath(QStringLiteral("printed.pdf")));
    controller.printInBackground(device, path, &host, [&](PrintOutcome outcome) { told = outcome; });
    runUntil([&] { return told.has_value(); });
    EXPECT_EQ(*told, PrintOutcome::Failed);
    EXPECT_FALSE(controller.isPrinting());
}

} // namespace

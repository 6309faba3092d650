#pragma once
// A notebook store in a temporary home folder with the virtual clock, one open notebook, and fakes
// of the canvas, the text layer and the shared editing state, wired to a PagePersistence.

#include "editor/persistence/editor_state.h"
#include "editor/persistence/open_page.h"
#include "editor/persistence/page_persistence.h"
#include "editor/persistence/page_sources.h"

#include "kit/store/store.h"
#include "shell/store/image_transformers.h"
#include "shell/store/model.h"
#include "tests/support/notebook_store.h"
#include "tests/support/page_ink.h"
#include "tests/support/print_qstring.h"

#include <QColor>
#include <QImage>

#include <memory>

namespace persistencetest {

namespace page = shell::store::page;
namespace pad = shell::store::pad;
namespace entity = shell::store::entity;

inline const QString kPadId = QStringLiteral("Dec 14, 2026, 5:43:05 PM");

struct FakeCanvas : editor::PageCanvas {
    QImage drawing;
    int reads = 0;
    QImage snapshot() override
    {
        ++reads;
        return drawing;
    }
};

struct FakeText : editor::PageTextSource {
    std::optional<QString> value;
    std::optional<QString> html() const override { return value; }
};

struct FakeHandOver : editor::NotebookHandOver {
    QString title = QStringLiteral("Physics");
    QString index = kPadId;
    QString type = QStringLiteral("Notebook");
    QString currentPadTitle() const override { return title; }
    QString currentPadIndex() const override { return index; }
    QString currentPadType() const override { return type; }
};

// A page ink image of one colour with a square of ink in its top left quarter, so that its
// thumbnail shows where the ink is.
inline QImage inkImage(QColor color)
{
    return test_support::pageInk(color, QRect(0, 0, 384, 480));
}

// The colour at the middle of the ink square of an image (or of its thumbnail).
inline QColor inkColour(const QImage& image)
{
    if (image.isNull())
        return {};
    return image.pixelColor(image.width() / 4, image.height() / 4);
}

struct PersistenceFixture : test_support::NotebookStoreFixture {
    editor::EditorState state;
    editor::OpenPage open;
    FakeCanvas canvas;
    FakeText text;
    FakeHandOver handOver;
    std::unique_ptr<editor::PagePersistence> persistence;

    void SetUp() override
    {
        NotebookStoreFixture::SetUp();
        persistence = std::make_unique<editor::PagePersistence>(store, state, open, canvas, text, handOver);
    }
    void TearDown() override
    {
        persistence.reset();
        NotebookStoreFixture::TearDown();
    }

    kit::store::Object addPad(const QString& type = QStringLiteral("Notebook"), const QString& defaultPaper = {})
    {
        auto row = store.create(entity::Pad);
        row.setText(pad::PadID, kPadId);
        row.setText(pad::Title, QStringLiteral("Physics"));
        row.setText(pad::Type, type);
        if (!defaultPaper.isEmpty())
            row.setText(pad::DefaultPageBG, defaultPaper);
        row.setBoolean(pad::synced, true);
        EXPECT_TRUE(store.save().ok());
        return row;
    }

    kit::store::Object addPage(int number, const QImage& ink = {}, const QString& html = {},
                               const QString& paper = QStringLiteral("LinedPaper.png"))
    {
        auto row = store.create(entity::Page);
        row.setText(page::pagePadID, kPadId);
        row.setInteger(page::pageNO, number);
        row.setText(page::background, paper);
        if (!ink.isNull()) {
            row.setImage(page::drawdata, ink);
            row.setImage(page::thumbdrawdata, shell::store::inkThumbnail(ink));
        }
        if (!html.isNull())
            row.setText(page::text, html);
        EXPECT_TRUE(store.save().ok());
        return row;
    }

    // Shows page: the editor's page row, as the screen sets it when it loads or turns.
    void show(const kit::store::Object& row)
    {
        open.page = row;
        open.pageArray = {row};
    }

    // A row as the store file holds it, read through a store of its own.
    struct Stored {
        bool exists = false;
        QImage drawing;
        QImage thumbnail;
        QString text;
        bool hasText = false;
        QString background;
    };
    Stored storedPage(int number)
    {
        settle();
        kit::store::Store reader;
        EXPECT_TRUE(reader.open(file, shell::store::model()).ok());
        Stored s;
        auto row = reader.fetchFirst(entity::Page, kit::store::Predicate("(pagePadID == %@) AND (pageNO == %i)", {kPadId, number}));
        if (row) {
            s.exists = true;
            s.drawing = row.image(page::drawdata);
            s.thumbnail = row.image(page::thumbdrawdata);
            s.hasText = row.hasValue(page::text);
            s.text = row.text(page::text);
            s.background = row.text(page::background);
        }
        reader.close();
        return s;
    }
    kit::store::Object storedPadIn(kit::store::Store& reader)
    {
        EXPECT_TRUE(reader.open(file, shell::store::model()).ok());
        return reader.fetchFirst(entity::Pad, kit::store::Predicate("(PadID == %@)", {kPadId}));
    }
};

} // namespace persistencetest

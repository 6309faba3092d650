#include "editor/persistence/page_persistence.h"

#include "editor/persistence/paper_rule.h"
#include "shell/store/image_transformers.h"
#include "shell/store/model.h"
#include "shell/store/save_failures.h"

#include <utility>

namespace editor {

namespace page = shell::store::page;
namespace pad = shell::store::pad;
namespace entity = shell::store::entity;

using kit::store::Object;
using kit::store::Predicate;

// What one save writes into one row, taken on the main thread. Only values: the store sets them
// on the main context's row at once and has its writer write them into the file's row later.
struct PagePersistence::Capture {
    bool ink = false;
    QImage drawing;
    QImage thumbnail;
    std::optional<QString> text;

    bool isEmpty() const { return !ink && !text; }
    kit::store::Store::Values values() const
    {
        kit::store::Store::Values v;
        if (ink) {
            v.emplace_back(page::drawdata, drawing.isNull() ? QVariant() : QVariant(drawing));
            v.emplace_back(page::thumbdrawdata, thumbnail.isNull() ? QVariant() : QVariant(thumbnail));
        }
        if (text)
            v.emplace_back(page::text, *text);
        return v;
    }
};

PagePersistence::PagePersistence(kit::store::Store& store, EditorState& state, OpenPage& open,
                                 PageCanvas& canvas, PageTextSource& text, NotebookHandOver& handOver)
    : store_(store), state_(state), open_(open), canvas_(canvas), text_(text), handOver_(handOver)
{
}

std::optional<QString> PagePersistence::readText()
{
    auto html = text_.html();
    if (html)
        open_.currentText = *html;
    return html;
}

PagePersistence::Capture PagePersistence::captureInk(Capture capture)
{
    // Ink of another page, or a canvas erased for the page about to be drawn in, never lands in
    // this page's row.
    if (!canvas_.showsOpenPage())
        return capture;
    const QImage drawing = canvas_.snapshot();
    if (drawing.isNull())
        return capture; // the stored ink stays; the page stays not clean
    capture.ink = true;
    capture.drawing = drawing;
    capture.thumbnail = shell::store::inkThumbnail(drawing);
    return capture;
}

bool PagePersistence::write(const Capture& capture)
{
    if (capture.isEmpty() || !open_.page)
        return false;
    store_.saveValuesInBackground(
        open_.page, capture.values(),
        [this, alive = std::weak_ptr(alive_), id = open_.page.id()](const kit::store::Status& status) {
            if (alive.lock())
                saved(status, id);
            else
                shell::store::reportSave(shell::store::Unsaved::Page, status, shell::store::Repeat::UntilSaved);
        });
    return true;
}

void PagePersistence::saved(const kit::store::Status& status, const kit::store::ObjectId& page)
{
    shell::store::reportSave(shell::store::Unsaved::Page, status, shell::store::Repeat::UntilSaved);
    // What could not be written stays in the main context's row; the page shown stays not clean,
    // so the next save writes it again (the main context's save carries the row of a page left).
    if (!status && open_.page && open_.page.id() == page) {
        state_.clean = false;
        state_.textChanged = true;
    }
}

void PagePersistence::saveBothMainThread()
{
    if (!hasTitle())
        return;
    Capture capture;
    const bool inkWanted = inkDue();
    if (inkWanted)
        capture = captureInk(capture);
    capture.text = readText();
    write(capture);
    // Everything asked before (and this page's values) reaches the file first, so no older
    // background save of this page can land after the save below; then the main context carries
    // the rest of what changed on the main thread.
    store_.waitForBlockSaves();
    const kit::store::Status status = store_.save();
    shell::store::reportSave(shell::store::Unsaved::Page, status, shell::store::Repeat::UntilSaved);
    if (!status)
        return; // not clean: the next save tries again
    if (!inkWanted || capture.ink)
        state_.clean = true;
    if (capture.text)
        state_.textChanged = false;
}

void PagePersistence::saveBoth()
{
    if (!hasTitle())
        return;
    const auto html = readText();
    Capture capture;
    const bool inkWanted = inkDue();
    if (inkWanted)
        capture = captureInk(capture);
    if (inkWanted || state_.textChanged)
        capture.text = html;
    write(capture);
    if (!inkWanted || capture.ink)
        state_.clean = true;
    if (capture.text)
        state_.textChanged = false;
}

void PagePersistence::saveImage()
{
    if (!inkDue())
        return;
    const Capture capture = captureInk({});
    if (!capture.ink)
        return;
    write(capture);
    state_.clean = true;
}

void PagePersistence::saveText()
{
    if (!inkDue() && !state_.textChanged)
        return;
    Capture capture;
    capture.text = readText();
    if (!capture.text)
        return;
    write(capture);
    state_.textChanged = false;
}

void PagePersistence::hasDrawn()
{
    state_.clean = false;
    restartIdleSave();
}

void PagePersistence::hasTyped()
{
    state_.textChanged = true;
    restartIdleSave();
}

void PagePersistence::restartIdleSave()
{
    timers_.cancel(idleSave_);
    idleSave_ = timers_.after(kIdleSaveSeconds, [this] {
        idleSave_ = 0;
        // Nothing when a save has written the page meanwhile, or the editor has left it.
        if (open_.page && (inkDue() || state_.textChanged))
            saveBoth();
    });
}

void PagePersistence::fetchPad()
{
    open_.padPredicate = Predicate("(PadID == %@)", {handOver_.currentPadIndex()});
    open_.padArray.clear();
    if (auto found = store_.fetchFirst(entity::Pad, open_.padPredicate))
        open_.padArray.push_back(found);
    open_.pad = open_.padArray.empty() ? Object() : open_.padArray.front();
}

Object PagePersistence::makeAndSaveNewPage(int number)
{
    state_.newPage = true;
    auto created = store_.create(entity::Page);
    created.setText(page::pagePadID, handOver_.currentPadIndex());
    created.setInteger(page::pageNO, number);

    QString notebookDefault;
    if (handOver_.currentPadType() != QLatin1String("PDF")) {
        if (!open_.pad)
            fetchPad();
        if (open_.pad)
            notebookDefault = open_.pad.text(pad::DefaultPageBG);
    }
    const NewPagePaper paper = newPagePaper(handOver_.currentPadType(), notebookDefault);
    created.setText(page::background, paper.paper);
    if (paper.becomesNotebookDefault) {
        fetchPad();
        if (open_.pad)
            open_.pad.setText(pad::DefaultPageBG, paper.paper);
    }

    open_.pageArray.insert(open_.pageArray.begin(), created);
    // A page that cannot be written yet stays in the main context, whose next save writes it.
    shell::store::reportSave(shell::store::Unsaved::NewPage, store_.save(), shell::store::Repeat::UntilSaved);
    return created;
}

void PagePersistence::updateSyncBool()
{
    fetchPad();
    if (!open_.pad)
        return;
    open_.pad.setBoolean(pad::synced, false);
    store_.save();
}

void PagePersistence::saveChanges(const QString& paper)
{
    savePaper(paper, false);
}

void PagePersistence::saveChangesAll(const QString& paper)
{
    savePaper(paper, true);
}

void PagePersistence::savePaper(const QString& paper, bool forNewPagesToo)
{
    // A paper the user has just applied that could not be written is told as a failed save of the
    // page is: it stays on the page (in the main context), and every save tries it again. One apply
    // is one save to the user: the first of its writes that fails is told, not each.
    auto report = [told = std::make_shared<bool>(false)](const kit::store::Status& status) {
        if (!status && std::exchange(*told, true))
            return;
        shell::store::reportSave(shell::store::Unsaved::Page, status);
    };
    if (open_.page)
        store_.saveValuesInBackground(open_.page, {{page::background, paper}}, report);
    if (!forNewPagesToo)
        return;
    fetchPad();
    if (open_.pad)
        store_.saveValuesInBackground(open_.pad, {{pad::DefaultPageBG, paper}}, report);
}

} // namespace editor

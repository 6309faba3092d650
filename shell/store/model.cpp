/*
 * Builds the notebook model once, on the first call of model(), declaring each entity's typed
 * attributes. Key attributes that other rows are matched by carry an index, and image attributes
 * go through one of two shared PNG transformers.
 */
#include "shell/store/model.h"

#include "shell/store/image_transformers.h"
#include "shell/store/title_collation.h"

namespace shell::store {

using kit::store::Indexed;

namespace {

kit::store::Model build()
{
    // One transformer instance serves the page ink and its thumbnail; the other serves the PDF
    // page and the placed pictures.
    const auto ink = std::make_shared<ImageToDataTransformer>();
    const auto picture = std::make_shared<ImageToDataTransformerImage>();
    kit::store::Model m;
    m.entity(entity::Pad)
        .text(pad::PadID, Indexed)
        .text(pad::Title, TitleCollation::forStore(), {pad::padFolderID})
        .text(pad::Type)
        .text(pad::padIcon)
        .text(pad::padFolderID, Indexed)
        .text(pad::DefaultPageBG)
        .integer(pad::lastPage)
        .date(pad::CreationDate)
        .boolean(pad::synced);
    m.entity(entity::Page)
        .text(page::pagePadID, Indexed)
        .integer(page::pageNO)
        .text(page::text)
        .image(page::drawdata, ink)
        .image(page::thumbdrawdata, ink)
        .image(page::pdfdata, picture)
        .text(page::background);
    // folderID is indexed because deleteFolder matches pads by padFolderID against it, and
    // makeUniqueKey counts by it.
    m.entity(entity::Folder)
        .text(folder::folderID, Indexed)
        .text(folder::title)
        .date(folder::creationDate);
    m.entity(entity::Bookmark)
        .text(bookmark::bookmarkPadID, Indexed)
        .text(bookmark::bookmarkTitle)
        .integer(bookmark::bookmarkPage);
    m.entity(entity::Image)
        .text(image::imageID)
        .text(image::imagePadID, Indexed)
        .integer(image::imagePageNO)
        .image(image::image, picture)
        .decimal(image::xPos)
        .decimal(image::yPos)
        .decimal(image::width)
        .decimal(image::height);
    m.entity(entity::RecordingSpots)
        .text(recording::recordingPadID, Indexed)
        .integer(recording::recordingPageNO)
        .text(recording::recording)
        .integer(recording::recordingTime)
        .integer(recording::recordingSelection);
    m.entity(entity::Tasks)
        .text(task::taskPadID, Indexed)
        .text(task::taskName)
        .text(task::taskNotes)
        .date(task::taskDueDate)
        .integer(task::taskPriority)
        .integer(task::taskDone);
    return m;
}

} // namespace

const kit::store::Model& model()
{
    // A function-local static: C++ builds it exactly once, even with concurrent first calls, and
    // every caller then gets the same model.
    static const kit::store::Model m = build();
    return m;
}

} // namespace shell::store

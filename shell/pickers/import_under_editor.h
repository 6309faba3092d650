#pragma once
// What an open page editor shows while the library below it turns a PDF into a notebook: an
// "ImportingPDF" activity overlay over the editor from "importPDF" until the import ends, then the
// "ImportPDFDone" / "ImportPDFMessage" alert (success look) when a notebook was made. An import
// that made none ("importPDFFailed") only takes the overlay away: the library has told the user
// why. The editor owns one and calls these from its observers of the three notifications.

#include <QPointer>

namespace kit::ui {
class ActivityOverlay;
class ViewController;
} // namespace kit::ui

namespace pickers {

class ImportUnderEditor {
public:
    // editor: the page editor, whose view the overlay covers; it outlives this object.
    explicit ImportUnderEditor(kit::ui::ViewController& editor);
    ~ImportUnderEditor();

    // "importPDF": the overlay (one, however many imports are under way).
    void importPDF();
    // "importPDFDone": the overlay goes and the alert shows.
    void importPDFDone();
    // "importPDFFailed": the overlay goes.
    void importPDFFailed();

    bool isShowingOverlay() const { return !overlay_.isNull(); }

private:
    void removeOverlay();

    kit::ui::ViewController& editor_;
    QPointer<kit::ui::ActivityOverlay> overlay_;
};

} // namespace pickers

#pragma once
// What an open page editor tells of a PDF import. The import's own "ImportingPDF" overlay, with its
// progress and its Cancel, lies over whatever screen is in front, the editor included, from
// "importPDF" until the import ends; so the editor lays no second overlay of its own over it (that
// one would hide the Cancel). When the import has made a notebook ("importPDFDone") the editor
// shows the "ImportPDFDone" / "ImportPDFMessage" alert (success look); an import that made none
// ("importPDFFailed") tells nothing more here: the library has said why. The editor owns one and
// calls these from its observers of the three notifications.

namespace pickers {

class ImportUnderEditor {
public:
    // "importPDF": an import is under way (however many files it takes).
    void importPDF();
    // "importPDFDone": the alert shows.
    void importPDFDone();
    // "importPDFFailed": the import is over.
    void importPDFFailed();

    bool isImportUnderWay() const { return underWay_; }

private:
    bool underWay_ = false;
};

} // namespace pickers

#pragma once
// The Documents-folder picker's list: the PDF files directly in the Documents folder (see
// pdf_choices.h), one 45-point row each with the file's name. Picking a row hands the file to the
// library's import (`launchURL`, "importPDF") and posts "dismissPDFModal"; the library shows its
// overlay and imports while the picker closes. A swipe to the left offers to delete the file.
//
// Rows are known by their file names, not their places, so a row picked or deleted while another
// fades out is always the one the user meant. Main thread only.

#include "shell/pickers/pdf_file_list.h"

#include <filesystem>

struct SharedEditingState;

namespace pickers {

class ImportPDFTableView : public PdfFileList {
    Q_OBJECT
public:
    static constexpr double kFadeSeconds = 0.3;

    // appDelegate: the application delegate's shared editing state, which the pick writes.
    explicit ImportPDFTableView(SharedEditingState& appDelegate, QObject* parent = nullptr);

    // Picking the file name: `launchURL` := its file URL, "importPDF", then "dismissPDFModal".
    void pickFile(const QString& name);
    // The swipe's delete button: removes Documents/name (a file, never a folder with what is in
    // it); when that fails logs "File Manager: <domain> <code> <description>". Either way the name
    // leaves the list and its row fades out.
    void deleteFile(const QString& name);

protected:
    // The list is read from the Documents folder when the view loads.
    void loadView() override;

private:
    void fillCell(kit::ui::TableView& table, int row, kit::ui::TableViewCell& cell) override;

    SharedEditingState& appDelegate_;
    std::filesystem::path documents_;
};

} // namespace pickers

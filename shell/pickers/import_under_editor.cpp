/*
 * Keeps the editor's import-in-progress flag and shows the success alert when an import finishes.
 */
#include "shell/pickers/import_under_editor.h"

#include "shell/widgets/custom_alert_view.h"

namespace pickers {

void ImportUnderEditor::importPDF()
{
    underWay_ = true;
}

void ImportUnderEditor::importPDFDone()
{
    underWay_ = false;
    auto* alert = new CustomAlertView(QStringLiteral("ImportPDFDone"), QStringLiteral("ImportPDFMessage"),
                                      QStringLiteral("OK"), {});
    alert->setStyle(2);
    alert->show();
}

void ImportUnderEditor::importPDFFailed()
{
    // A failed import only clears the flag; no alert is shown here.
    underWay_ = false;
}

} // namespace pickers

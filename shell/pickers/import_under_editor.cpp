#include "shell/pickers/import_under_editor.h"

#include "kit/ui/activity_overlay.h"
#include "kit/ui/strings.h"
#include "kit/ui/view_controller.h"
#include "shell/widgets/custom_alert_view.h"

namespace pickers {

ImportUnderEditor::ImportUnderEditor(kit::ui::ViewController& editor) : editor_(editor) {}

ImportUnderEditor::~ImportUnderEditor()
{
    removeOverlay();
}

void ImportUnderEditor::importPDF()
{
    if (!overlay_)
        overlay_ = kit::ui::ActivityOverlay::show(editor_.view(), kit::localized(QStringLiteral("ImportingPDF")),
                                                  kit::ui::ActivityOverlay::Kind::Bezel);
}

void ImportUnderEditor::importPDFDone()
{
    removeOverlay();
    auto* alert = new CustomAlertView(QStringLiteral("ImportPDFDone"), QStringLiteral("ImportPDFMessage"),
                                      QStringLiteral("OK"), {});
    alert->setStyle(2);
    alert->show();
}

void ImportUnderEditor::importPDFFailed()
{
    removeOverlay();
}

void ImportUnderEditor::removeOverlay()
{
    if (overlay_)
        overlay_->remove(false);
    overlay_ = nullptr;
}

} // namespace pickers

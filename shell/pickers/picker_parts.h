#pragma once
// Pieces the two PDF pickers share: their sheet with the popover gradient and the close cross, the
// white list in its container, the rows' file names, the white activity indicator and the
// "DropBoxError" alert, and the names of the notifications that pass between a picker and its list.

#include "kit/foundation/clock.h"
#include "kit/ui/button.h"
#include "kit/ui/label.h"
#include "kit/ui/view.h"

#include <QRectF>
#include <QString>

#include <functional>

namespace pickers {

// Posted by a list when its picker should close ("importPDF" has gone to the library first when
// a file was picked).
inline constexpr const char* kDismissPDFModal = "dismissPDFModal";
// Posted by the Dropbox list when the chosen file starts downloading.
inline constexpr const char* kDownloadPDFDropbox = "downloadPDFDropbox";
// The library's import of the file `launchURL` names.
inline constexpr const char* kImportPDF = "importPDF";

inline constexpr QRectF kSheetBounds{0, 0, 540, 620};
// Where a picker puts its list, and the list's rows.
inline constexpr QRectF kListFrame{25, 200, 490, 400};
inline constexpr double kRowHeight = 45;

// A picker's sheet: the popover gradient over all of it and the close cross "redX.png" at
// (480, 10, 30, 30) running close. Returns the sheet; *closeButton (when given) gets the cross.
kit::ui::View* makePickerSheet(std::function<void()> close, kit::ui::Button** closeButton = nullptr);

// Puts list (a table's view) into a new container at kListFrame of sheet, filling it.
kit::ui::View* placeList(QWidget* sheet, QWidget* list);

// A row's file name, shown as the platform's default cell shows its text.
kit::ui::Label* makeNameLabel(QWidget* cell, const QString& name);

// The alert of a failed Dropbox listing or download: "DropBoxError", no message, "OK", error look.
void showDropboxError();
// The alert of a Dropbox that is not set up on this computer (no usable keys in the settings):
// "DropboxNotConfiguredTitle" / "DropboxNotConfigured", "OK", error look.
void showDropboxNotConfigured();

// The platform's white activity indicator: twelve spokes, the brightest going round while it is
// animating.
class ActivityIndicator : public kit::ui::View {
    Q_OBJECT
public:
    static constexpr double kSize = 32;

    // Centred at centre, animating.
    ActivityIndicator(const QPointF& centre, QWidget* parent);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    kit::Timers timers_;
    int lit_ = 0;
    bool animating_ = false;
};

} // namespace pickers

#pragma once
// The shared editing state: the values through which the screens hand data to one another. A
// screen writes them on the application delegate, then opens the next screen or posts a
// notification, and the receiver reads them. Main thread only.
//
// Every member starts at its launch value. A number that has "no value" until some screen sets it
// is a std::optional; readers take value_or(0) (or an empty text), as they would read an unset
// value anywhere else.

#include "kit/store/object.h"

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QString>

#include <optional>
#include <vector>

struct SharedEditingState {
    // The library's add and edit popovers (notebooks and folders).
    QString padTitleNew;
    QString padTypeNew;
    QString padIconNew;
    QDateTime currentPadDate;   // creation date of the notebook or folder being edited
    int padorfolder = 0;        // 0 notebook, 1 folder
    QString editNBTitle;
    QString editNBColor;
    int lastedit = 0;
    QString moveToFolder;       // folderID picked in the move popover

    // The open notebook.
    QString currentPadTitle;    // "" while no notebook is open: the page editor then saves nothing
    QString currentPadType;
    QString currentPadIndex;    // PadID of the open or selected notebook
    std::optional<int> currentPadPage;
    QString currentPageBackground;
    QString searchString;       // highlighted on the page the editor opens, then emptied

    // Page editor tools and the canvas.
    std::optional<int> currentState; // 1 text, 2 pen, 3 eraser
    QImage drawImageNew;             // stored ink of the page the canvas draws in
    double colorHue = 0.0;
    double colorBrightness = 0.0;
    double colorAlpha = 1.0;
    double penSize = 2.5;            // points
    double eraserSize = 25.0;        // points
    int updatingImage = 0;           // 1 the photo, 2..5 a corner handle

    // Typed text style.
    bool boldEnabled = false;
    bool underlineEnabled = false;
    bool italicEnabled = false;
    int fontSize = 5;                // HTML font size 1..5
    QFont currentFont = defaultFont();
    QColor fontColor = Qt::black;
    bool changingFont = false;

    // Bookmarks, tasks, audio.
    QString bookmarkTitleNew;
    std::optional<int> bookmarkTurnPage;
    QString taskTitle;
    QString taskNotes;
    int taskPriority = 1;
    std::optional<qint64> taskDueDate; // whole seconds since 1970
    QString currentPath;               // recordings folder of the open notebook
    QString playFile;

    // A PDF to import (absolute URL text).
    QString launchURL;

    // Dropbox transfers.
    std::vector<kit::store::Object> padsToSync;
    std::optional<double> dbProgress;
    std::optional<int> dbUploading;  // 0 none, 1 notebook PDFs, 2 store backup
    std::optional<QString> dbFilename;

    // The pen accessory.
    int spot = 0;
    int orientation = 0;
    int iPenConnected = 0;
    double iPenHorizontalOffset = 0.0;
    double iPenVerticalOffset = 0.0;

    // "ArialMT" at 25 points.
    static QFont defaultFont()
    {
        QFont font(QStringLiteral("ArialMT"));
        font.setPointSizeF(25.0);
        return font;
    }
};

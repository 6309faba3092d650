#pragma once
// What the paper chooser decides, without its widgets: which paper is chosen so far (`type`), where
// the selection marker stands, and what applying the choice hands to the page editor.

#include "editor/paper/paper_kinds.h"

#include <QRectF>
#include <QString>

#include <optional>

namespace editor {

class PaperChoice {
public:
    // The chooser opens on the page's paper (the shared `currentPageBackground`). A notebook of
    // type "Whiteboard" has no papers to choose: its only choice is "Whiteboard".
    PaperChoice(const QString& currentPageBackground, const QString& currentPadType);

    bool isWhiteboard() const { return whiteboard_; }
    // The paper name chosen so far; applied only by apply().
    const QString& type() const { return type_; }

    // The kind the marker stands on, or none (a name that is none of the eight, or a whiteboard).
    std::optional<int> markedKind() const;
    // (20, marker y, 210, 59) of the marked kind; an empty frame when nothing is marked.
    QRectF markerFrame() const;

    // Chooses kindIndex (0..7): the marker moves there and `type` becomes its stored name.
    void choose(int kindIndex);

    enum class Scope {
        ThisPage, // "ApplyThisPage": the page shown
        AllPages, // "ApplyAllPages": the page shown and the notebook's paper for new pages
    };
    // The chooser writes `paper` into the shared `currentPageBackground`, then posts `notification`;
    // the editor's handler stores it.
    struct Applied {
        QString paper;
        QString notification; // "saveChanges" or "saveChangesAll"
    };
    Applied apply(Scope scope) const;

private:
    QString type_;
    bool whiteboard_;
};

} // namespace editor

#pragma once
// Where things stand in the page-thumbnail strip, as plain values. The strip is a vertical scroll
// view at the left edge of the editor, behind the page; page n has its place at 114-point steps
// whatever pages exist, so a gap in the numbering leaves a gap in the strip. All frames are in the
// strip's content points.

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace editor {

inline constexpr double kStripStep = 114;     // from one page's place to the next
inline constexpr double kStripWidth = 140;    // the strip, and how far the page slides to uncover it
inline constexpr double kStripContentWidth = 120;

// The thumbnail button of page n (60 x 84): the ink thumbnail on the paper's thumbnail picture.
QRectF thumbnailFrame(int n);
// The page number over the middle of the thumbnail.
QRectF pageNumberLabelFrame(int n);
// The insert button below the current page n (44 x 43).
QRectF insertButtonFrame(int n);

// The content size for a notebook of `pageRows` Page rows (every row counts, also those numbered
// 0 or below, which have no thumbnail) whose highest page number is `highestPage`: tall enough for
// one step a row, and for the highest page's thumbnail, which a gap in the numbering puts further
// down than the row count alone reaches.
QSizeF stripContentSize(int pageRows, int highestPage = 0);

// The glow around a thumbnail: blue and tight for the page shown, black and wide for the others.
struct ThumbnailGlow {
    QColor color;
    double radius;
    double opacity;
    friend bool operator==(const ThumbnailGlow&, const ThumbnailGlow&) = default;
};
ThumbnailGlow thumbnailGlow(bool current);

// The thumbnail picture of a page's paper: "GraphPaper.png" shows as "GraphPaperThumb.png". A
// stored name that is none of the papers (a whiteboard page, a row from elsewhere) has none.
QString paperThumbnailPicture(const QString& storedPaper);

// Where the strip is scrolled when the finger leaves the Pages button: so that the thumbnail three
// pages below the current page c is in view, or the content's last point when the content ends
// before that thumbnail.
QRectF stripRevealRect(int currentPage, double contentHeight);

// The content offset that brings rect into a view of viewHeight showing from offset, moving as
// little as possible and staying within the content.
QPointF offsetShowing(const QRectF& rect, QPointF offset, double viewHeight, double contentHeight);

} // namespace editor

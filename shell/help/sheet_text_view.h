#pragma once
// The text blocks of the help and first-use sheets: read-only text in white "ArialMT" at 20 points
// on no background, wrapped to the frame and scrolled when it runs longer than the frame, as a
// read-only text view on the tablet (the text starts at the top, it can be selected and copied).

#include <QRectF>
#include <QString>
#include <QTextEdit>

namespace help {

class SheetTextView : public QTextEdit {
    Q_OBJECT
public:
    static constexpr int kFontSize = 20;

    // alignment: Qt::AlignHCenter or Qt::AlignLeft.
    SheetTextView(const QRectF& frame, const QString& text, Qt::Alignment alignment, QWidget* parent = nullptr);

    QString text() const { return toPlainText(); }
    Qt::Alignment textAlignment() const;
};

} // namespace help

#pragma once
// How a page document says its text looks. The page document (the HTML text that hosts a page's
// text: a head with its style sheet, the editable `content` element, the page HTML) is the
// definition; the text view and the print layout take their width, line height, font, highlight
// colour, direction and editability from it instead of repeating those numbers.

#include <QColor>
#include <QString>

namespace kit::text {

struct PageLook {
    double width = 692;           // #content width, px (= page points)
    double height = 952;          // #content height, px
    double lineHeight = 30;       // #content line-height, px: every line is this high
    QString fontFamily = QStringLiteral("Arial");
    double fontPixelSize = 25;    // #content font-size
    QColor highlight = QColor(255, 255, 0); // .highlight background-color
    bool transparent = true;      // body background-color: transparent
    bool rightToLeft = false;     // <html dir="rtl">
    bool editable = false;        // the content element's contenteditable

    bool operator==(const PageLook&) const = default;
};

// Reads the look from the head of a page document: everything up to and including the start tag of
// the element with id "content". Values the head does not give keep the defaults above.
PageLook readPageLook(const QString& documentHead);

} // namespace kit::text

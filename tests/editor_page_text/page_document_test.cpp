/*
 * Checks that page_document::build wraps a page's optional html between a fixed head and closing,
 * and that the head carries the page's look. The first test runs a table of cases through build
 * and compares the prefix, the suffix and the exact sum head(rtl) + html + closing(). The second
 * test reads the look back out of the head with kit::text::readPageLook and pins its size, line
 * height, font, highlight and direction.
 */
#include "editor/page_text/page_document.h"
#include "kit/text/page_look.h"

#include <gtest/gtest.h>

namespace {

const QString kContentOpen = R"(<div id="content" contenteditable="true" >)";
const QString kClosing = R"(</div><div id="contenttest"></div></body></html>)";

TEST(PageDocument, WrapsThePageHtmlBetweenHeadAndClosing)
{
    struct Case {
        const char* what;
        std::optional<QString> html;
        bool rtl;
        QString start;
        QString end;
    };
    // With no text and with empty text, the expected end is the content opening followed directly
    // by the closing, so a missing html and an empty one must give the same document.
    const std::vector<Case> cases = {
        {"no text", std::nullopt, false, "<html ><head><meta name=\"viewport\"", kContentOpen + kClosing},
        {"empty text", QString(""), false, "<html ><head>", kContentOpen + kClosing},
        {"a text", QString("a<div>b</div>"), false, "<html ><head>", kContentOpen + "a<div>b</div>" + kClosing},
        {"no text, right to left", std::nullopt, true, "<html dir=\"rtl\"><head><meta", kContentOpen + kClosing},
        {"a text, right to left", QString::fromUtf8("שלום"), true, "<html dir=\"rtl\"><head>", kContentOpen + QString::fromUtf8("שלום") + kClosing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString document = page_document::build(c.html, c.rtl);
        EXPECT_TRUE(document.startsWith(c.start)) << document.left(60).toStdString();
        EXPECT_TRUE(document.endsWith(c.end));
        // The whole document must equal its three parts joined, so build adds nothing between
        // head, text and closing; value_or("") treats a missing text as empty.
        EXPECT_EQ(document, page_document::head(c.rtl) + c.html.value_or("") + page_document::closing());
        // The script block sits in the head, once, and no placeholder is left.
        EXPECT_EQ(document.count("<script>function getRectForSelectedText() {"), 1);
        EXPECT_FALSE(document.contains("%@"));
    }
    // A missing text and an empty text build the very same document, byte for byte.
    EXPECT_EQ(page_document::build(std::nullopt, false), page_document::build(QString(""), false));
}

TEST(PageDocument, TheHeadDefinesThePagesLook)
{
    const kit::text::PageLook look = kit::text::readPageLook(page_document::head(false));
    EXPECT_EQ(look.width, 692);
    EXPECT_EQ(look.height, 952);
    EXPECT_EQ(look.lineHeight, 30);
    EXPECT_EQ(look.fontFamily, "Arial");
    EXPECT_EQ(look.fontPixelSize, 25);
    EXPECT_EQ(look.highlight, QColor("yellow"));
    EXPECT_TRUE(look.transparent);
    EXPECT_TRUE(look.editable);
    EXPECT_FALSE(look.rightToLeft);
    // Only the direction depends on the flag given to head; the other values are read from the
    // left-to-right head.
    EXPECT_TRUE(kit::text::readPageLook(page_document::head(true)).rightToLeft);
}

} // namespace

/*
 * Tests that readPageLook takes a page's look from the HTML head. The live #content rule in the
 * style block gives the size, line height, font and font size, and the .highlight rule gives the
 * highlight colour. The html dir attribute gives the direction, and the div's contenteditable
 * attribute gives editability. Values that cannot be read leave the defaults in place.
 */
#include "kit/text/page_look.h"

#include <gtest/gtest.h>

using kit::text::PageLook;
using kit::text::readPageLook;

namespace {

TEST(PageLook, TakesTheLookFromTheDocumentHead)
{
    // The script string and the commented-out rule both hold a #content width, yet 500 is
    // expected, so only the rule in the style block counts. font-size:20 has no unit and still
    // reads as 20.
    const QString head =
        "<html dir=\"rtl\"><head><script>function f() { return \"#content {width: 1px}\"; }</script>"
        "<style>body {margin: 0px; background-color: transparent; } /* #content {width: 5px} */"
        "#content {width: 500px; height: 700px; line-height:40px; font-family: 'Liberation Serif', serif; font-size:20;}"
        " .highlight { background-color: #00ff00; }</style></head><body><div id=\"content\" contenteditable=\"true\" >";
    const PageLook look = readPageLook(head);
    EXPECT_EQ(look.width, 500);
    EXPECT_EQ(look.height, 700);
    EXPECT_EQ(look.lineHeight, 40);
    EXPECT_EQ(look.fontFamily, "Liberation Serif");
    EXPECT_EQ(look.fontPixelSize, 20);
    EXPECT_EQ(look.highlight, QColor(0, 255, 0));
    EXPECT_TRUE(look.transparent);
    EXPECT_TRUE(look.rightToLeft);
    EXPECT_TRUE(look.editable);
}

TEST(PageLook, DirectionAndEditabilityFollowTheAttributes)
{
    EXPECT_FALSE(readPageLook("<html ><body><div id=\"content\" contenteditable=\"true\">").rightToLeft);
    EXPECT_FALSE(readPageLook("<html dir=\"ltr\"><div id=\"content\">").rightToLeft);
    // With no contenteditable attribute the page is not editable.
    EXPECT_FALSE(readPageLook("<html><div id=\"content\">").editable); // a print template
    EXPECT_FALSE(readPageLook("<html><div id=\"content\" contenteditable=\"false\">").editable);
}

TEST(PageLook, AHeadWithoutValuesKeepsThePageDefaults)
{
    // "wide" is no number, so the width keeps its default, and fields the head never names keep
    // theirs.
    const PageLook look = readPageLook("<html><style>#content {width: wide}</style>");
    EXPECT_EQ(look.width, 692);
    EXPECT_EQ(look.lineHeight, 30);
    EXPECT_EQ(look.fontFamily, "Arial");
    EXPECT_EQ(look.highlight, QColor(255, 255, 0));
}

} // namespace

/*
 * Checks the conversion between RichText, lines of styled runs, and the compact page markup.
 * serializePageHtml writes the first line as bare text and each later line as a div; parsePageHtml
 * reads that form and also the looser markup of older and pasted pages. Written cases must
 * round-trip exactly, while read cases are compared after being written again, so each states the
 * single form its input reduces to. A randomized test strings markup pieces together and checks
 * that one round trip reaches a fixed point; smaller tests cover CSS colours and the mapping
 * between pixels and the seven font sizes.
 */
#include "kit/text/page_html.h"

#include <gtest/gtest.h>

#include <random>

using namespace kit::text;

namespace {

TextStyle bold() { TextStyle s; s.bold = true; return s; }
TextStyle boldItalic() { TextStyle s = bold(); s.italic = true; return s; }
// An empty face, a size of 0 or no colour leave that attribute out of the written font tag, as the
// "font outside b" and "quote in a face" cases show.
TextStyle font(QString face, int size, std::optional<QRgb> color)
{
    TextStyle s;
    s.face = std::move(face);
    s.size = size;
    s.color = color;
    return s;
}

TextLine line(std::vector<TextRun> runs) { return TextLine{std::move(runs)}; }
// One unstyled run holding the whole line.
TextLine plain(const QString& text) { return line({{text, {}}}); }
RichText text(std::vector<TextLine> lines) { return RichText{std::move(lines)}; }

// what labels the case in SCOPED_TRACE; html is the exact markup the text must write.
struct WriteCase {
    const char* what;
    RichText text;
    QString html;
};

const std::vector<WriteCase>& writeCases()
{
    // Runs of spaces alternate &nbsp; and a plain space, starting with &nbsp;, so a reader that
    // collapses white space keeps their count: "a     b" writes &nbsp;, space, &nbsp;, space,
    // &nbsp;. A lone inner space stays plain, spaces at a line's end are all &nbsp;, and an empty
    // line other than a lone one is a div holding a br. Elements nest font, then b, then i and u,
    // and runs next to each other share the elements they have in common.
    static const std::vector<WriteCase> cases = {
        {"empty page", text({}), ""},
        {"one empty line", text({plain("")}), ""},
        {"one line is bare text", text({plain("hello")}), "hello"},
        {"later lines are divs", text({plain("a"), plain("b")}), "a<div>b</div>"},
        {"empty line", text({plain("a"), plain(""), plain("b")}), "a<div><br></div><div>b</div>"},
        {"empty last line", text({plain("a"), plain("")}), "a<div><br></div>"},
        {"empty first line survives", text({plain(""), plain("a")}), "<div><br></div><div>a</div>"},
        {"two empty lines", text({plain(""), plain("")}), "<div><br></div><div><br></div>"},
        {"single space stays", text({plain("a b")}), "a b"},
        {"two spaces", text({plain("a  b")}), "a&nbsp; b"},
        {"five spaces", text({plain("a     b")}), "a&nbsp; &nbsp; &nbsp;b"},
        {"leading space", text({plain(" a")}), "&nbsp;a"},
        {"trailing spaces", text({plain("a  ")}), "a&nbsp;&nbsp;"},
        {"only spaces", text({plain("   ")}), "&nbsp; &nbsp;"},
        {"spaces in a later line", text({plain("a"), plain(" b ")}), "a<div>&nbsp;b&nbsp;</div>"},
        {"markup characters", text({plain("a<b>&c")}), "a&lt;b&gt;&amp;c"},
        {"quotes and backslashes as they are", text({plain("it's \"x\" \\n")}), "it's \"x\" \\n"},
        {"non-ASCII", text({plain(QString::fromUtf8("Grüße ● → 日本 \U0001F604"))}),
         QString::fromUtf8("Grüße ● → 日本 \U0001F604")},
        {"right-to-left", text({plain(QString::fromUtf8("שלום עולם")), plain(QString::fromUtf8("مرحبا"))}),
         QString::fromUtf8("שלום עולם<div>مرحبا</div>")},
        {"bold", text({line({{"x", bold()}})}), "<b>x</b>"},
        {"nested order", text({line({{"x", boldItalic()}})}), "<b><i>x</i></b>"},
        {"shared elements", text({line({{"ab", bold()}, {"c", boldItalic()}, {"d", {}}})}), "<b>ab<i>c</i></b>d"},
        {"font attributes in order", text({line({{"x", font("Helvetica", 3, qRgb(255, 0, 0))}})}),
         "<font face=\"Helvetica\" size=\"3\" color=\"#ff0000\">x</font>"},
        {"font outside b", text({line({{"x", [] { TextStyle s = font("", 7, qRgb(0, 128, 0)); s.bold = true; s.underline = true; return s; }()}})}),
         "<font size=\"7\" color=\"#008000\"><b><u>x</u></b></font>"},
        {"quote in a face", text({line({{"x", font("Tim\"s", 0, std::nullopt)}})}), "<font face=\"Tim&quot;s\">x</font>"},
        {"styled space keeps its &nbsp;", text({line({{"a ", {}}, {" b", bold()}})}), "a&nbsp;<b> b</b>"},
        {"styled lines", text({line({{"a", bold()}}), plain(""), line({{"c", font("", 0, qRgb(0, 0, 255))}})}),
         "<b>a</b><div><br></div><div><font color=\"#0000ff\">c</font></div>"},
    };
    return cases;
}

TEST(PageHtmlWriting, WritesTheCompactMarkupAndReadsItBackUnchanged)
{
    for (const WriteCase& c : writeCases()) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(serializePageHtml(c.text), c.html);
        // Reading is compared with the text's normalized form, not with the runs as built, so
        // cases whose runs differ from their normalized form still pass.
        EXPECT_EQ(parsePageHtml(c.html), c.text.normalized());
        EXPECT_EQ(serializePageHtml(parsePageHtml(c.html)), c.html);
    }
}

TEST(PageHtmlWriting, NormalizesCharactersAPageCannotHold)
{
    // A tab and a lone no-break space become plain spaces, and the newline inside the bold run
    // starts a new line whose text stays bold.
    RichText t = text({line({{"a\tb", {}}, {QString("c") + QChar::Nbsp + "d\ne", bold()}})});
    EXPECT_EQ(serializePageHtml(t), "a b<b>c d</b><div><b>e</b></div>");
}

struct ReadCase {
    const char* what;
    QString html;
    // The markup written for what html reads as, so a case states its result as markup rather than
    // as a RichText.
    QString asWeWriteIt;
};

TEST(PageHtmlReading, ReadsTheMarkupOfOlderPages)
{
    const std::vector<ReadCase> cases = {
        {"div lines", "<div>a</div><div>b</div>", "a<div>b</div>"},
        {"br", "a<br>b", "a<div>b</div>"},
        {"self-closed br", "a<br />b<BR/>c", "a<div>b</div><div>c</div>"},
        {"plain line break after the editor's replacement", "a\nb", "a<div>b</div>"},
        {"paragraphs", "<p>a</p><p>b</p>", "a<div>b</div>"},
        {"br ending a block adds no line", "<div>a<br></div><div>b</div>", "a<div>b</div>"},
        {"two brs make an empty line", "<div>a<br><br></div>", "a<div><br></div>"},
        {"empty lines", "<div><br></div><div><br></div>x", "<div><br></div><div><br></div><div>x</div>"},
        {"empty div is no line", "a<div></div>b", "a<div>b</div>"},
        {"text after a block", "<div>a</div>b<div>c</div>", "a<div>b</div><div>c</div>"},
        {"white space collapses", "  a \t  b  ", "a b"},
        {"white space between blocks", "<div>a</div> <div>b</div>", "a<div>b</div>"},
        {"non-breaking spaces", "a&nbsp;&nbsp;b&nbsp; &nbsp;c", "a&nbsp; b&nbsp; &nbsp;c"},
        {"raw non-breaking space", QString("a") + QChar::Nbsp + QChar::Nbsp + "b", "a&nbsp; b"},
        {"entities", "&amp;&lt;&gt;&quot;&apos;&#233;&#x263A;&#9679;&euro;&copy;", QString::fromUtf8("&amp;&lt;&gt;\"'é☺●€©")},
        {"unknown entity stays", "&bogus; &#;", "&amp;bogus; &amp;#;"},
        {"stray angle bracket", "a < b > c", "a &lt; b &gt; c"},
        {"span styles", "<span style=\"font-weight: bold;\">a</span><span style=\"font-style:italic; text-decoration: underline\">b</span>",
         "<b>a</b><i><u>b</u></i>"},
        {"span with a normal weight inside b", "<b>a<span style=\"font-weight:normal\">b</span></b>", "<b>a</b>b"},
        {"font with attributes and class",
         "<font class=\"Apple-style-span\" face=\"Helvetica\" size=\"5\" color=\"#FF0000\">a</font>",
         "<font face=\"Helvetica\" size=\"5\" color=\"#ff0000\">a</font>"},
        {"span with a class and the font's style",
         "<span class=\"Apple-style-span\" style=\"color: rgb(0, 128, 0); font-size: 32px; font-family: 'Times New Roman', serif;\">a</span>",
         "<font face=\"Times New Roman\" size=\"6\" color=\"#008000\">a</font>"},
        {"font size keywords and relative sizes", "<span style=\"font-size: x-large\">a</span><font size=\"+2\">b</font><font size=\"-1\">c</font><font size=\"12\">d</font>",
         "<font size=\"5\">ab</font><font size=\"2\">c</font><font size=\"7\">d</font>"},
        {"named colour", "<font color=\"blue\">a</font>", "<font color=\"#0000ff\">a</font>"},
        {"strong and em", "<strong>a</strong><em>b</em><u>c</u><ins>d</ins>", "<b>a</b><i>b</i><u>cd</u>"},
        {"style on a div", "<div style=\"font-weight:bold\">a</div>b", "<b>a</b><div>b</div>"},
        {"misnested tags", "<b>a<i>b</b>c</i>", "<b>a<i>b</i></b>c"},
        {"unclosed tags", "<div><b>a<div>b", "<b>a</b><div><b>b</b></div>"},
        {"stray end tags", "a</div></b>b", "ab"},
        {"scripts, styles and comments are no text", "<script>x<y</script><style>p{}</style><!-- c -->a<?php ?>", "a"},
        {"unknown elements keep their text", "<unknown a=1>a</unknown><img src=\"x.png\">b", "ab"},
        {"a page document's parts", "<html><body><div id=\"content\">a</div></body></html>", "a"},
        {"upper-case tags", "<DIV><B>a</B></DIV>", "<b>a</b>"},
    };
    // Each input is read and written again: a br that ends a block adds no line, entities decode,
    // CSS spans become b, i, u and font (32px becomes size 6), misnested and unclosed tags are
    // rebalanced, and scripts, styles and comments give no text.
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(serializePageHtml(parsePageHtml(c.html)), c.asWeWriteIt);
    }
}

TEST(PageHtmlReading, PastedMarkupTakesLineBreaksAsSpaces)
{
    // Read this way, the newline inside the first paragraph is only a space and the one between
    // the paragraphs is white space between blocks; the "a\nb" case of older pages reads the same
    // newline as a line break.
    EXPECT_EQ(serializePageHtml(parsePageHtml("<p>a\nb</p>\n<p>c</p>", LineBreaks::AreSpaces)), "a b<div>c</div>");
}

TEST(PageHtmlReading, ASnippetKeepsItsEdgesForTheTextAroundTheCaret)
{
    struct Case {
        QString html;
        std::vector<QString> lines;
    };
    const std::vector<Case> cases = {
        {" ", {" "}},
        {QString::fromUtf8("● "), {QString::fromUtf8("● ")}},
        {"  a   b  ", {" a b "}},
        {"x<br>", {"x", ""}},
        {"<br>", {"", ""}},
        {"a\nb\n", {"a", "b", ""}},
        {"a <br> b", {"a", "b"}},
        {"", {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html.toStdString());
        // Read as a fragment, the edges keep their spaces, collapsed to one ("  a   b  " gives " a
        // b "), and a br or newline at the end yields a final empty line, so the snippet can join
        // the text on either side of the caret; empty input is one empty line.
        const RichText t = parsePageHtml(c.html, LineBreaks::AreBreaks, HtmlScope::Fragment);
        std::vector<QString> lines;
        for (const TextLine& l : t.lines)
            lines.push_back(l.plainText());
        EXPECT_EQ(lines, c.lines);
    }
}

// Whatever the input, reading never fails, and what we write of it reads back as itself.
TEST(PageHtmlReading, AnyInputSettlesAfterOneRoundTrip)
{
    // Pieces include unbalanced and half-written markup, such as a lone "&", "<!--" and "<div
    // style=", so the joined inputs are often malformed.
    const std::vector<QString> pieces = {
        "<div>", "</div>", "<br>", "<b>", "</b>", "<i>", "</i>", "<u>", "</u>", "<p>", "</p>",
        "<font size=\"7\" color=\"red\">", "</font>", "<span style=\"font-weight:bold\">", "</span>",
        " ", "  ", "\n", "&nbsp;", "&amp;", "&", "<", ">", "a", "bc", QString::fromUtf8("é"),
        QString::fromUtf8("\U0001F604"), "<!--", "-->", "<script>", "</script>", "\"", "'", "<div style=",
        "<font face='X'>", "\t",
    };
    // A fixed seed makes every run try the same 500 inputs, each of 0 to 24 pieces; SCOPED_TRACE
    // prints the one that fails.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<size_t> pick(0, pieces.size() - 1);
    std::uniform_int_distribution<int> count(0, 24);
    for (int round = 0; round < 500; ++round) {
        QString input;
        for (int n = count(random); n > 0; --n)
            input += pieces[pick(random)];
        SCOPED_TRACE(input.toStdString());
        const RichText first = parsePageHtml(input);
        const QString written = serializePageHtml(first);
        // The first read may change the input freely; from then on, reading what was written must
        // give the same text and the same markup again, and ASSERT stops at the first input that
        // does not.
        ASSERT_EQ(parsePageHtml(written), first);
        ASSERT_EQ(serializePageHtml(parsePageHtml(written)), written);
    }
}

TEST(CssColor, ReadsTheFormsPagesUse)
{
    EXPECT_EQ(parseCssColor("rgb(0, 128, 0)"), qRgb(0, 128, 0));
    EXPECT_EQ(parseCssColor("rgb(255,128,0)"), qRgb(255, 128, 0));
    // An alpha above zero is dropped; an alpha of zero, like "transparent", gives no colour at
    // all.
    EXPECT_EQ(parseCssColor("rgba(1, 2, 3, 0.5)"), qRgb(1, 2, 3));
    // Three hex digits are widened, "#f00" giving 255, 0, 0; a malformed rgb() with two values and
    // an empty string give no colour.
    EXPECT_EQ(parseCssColor("#f00"), qRgb(255, 0, 0));
    EXPECT_EQ(parseCssColor("#00FF00"), qRgb(0, 255, 0));
    EXPECT_EQ(parseCssColor("yellow"), qRgb(255, 255, 0));
    EXPECT_EQ(parseCssColor("transparent"), std::nullopt);
    EXPECT_EQ(parseCssColor("rgba(1, 2, 3, 0)"), std::nullopt);
    EXPECT_EQ(parseCssColor("rgb(1, 2)"), std::nullopt);
    EXPECT_EQ(parseCssColor(""), std::nullopt);
    EXPECT_EQ(cssRgb(qRgb(0, 128, 0)), "rgb(0, 128, 0)");
}

TEST(FontSizeValue, MapsPixelsToTheNearestOfTheSevenSizes)
{
    // The nearest size wins: 25 pixels is closest to the 24 of size 5, while 10 and 100 fall to
    // the ends, sizes 1 and 7.
    EXPECT_EQ(fontSizeValueForPixels(25), 5);
    EXPECT_EQ(fontSizeValueForPixels(10), 1);
    EXPECT_EQ(fontSizeValueForPixels(100), 7);
    EXPECT_EQ(fontSizeValueForPixels(28), 6); // halfway between 24 and 32 goes up
    EXPECT_EQ(pixelsForFontSizeValue(7), 48);
}

} // namespace

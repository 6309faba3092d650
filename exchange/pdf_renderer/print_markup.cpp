/*
 * Print markup is built as plain strings. The template is a fixed literal whose one %@ placeholder
 * takes the direction attribute, and the page text has its newline characters expanded.
 */
#include "exchange/pdf_renderer/print_markup.h"

#include "kit/text/page_html.h"

namespace exchange {

QString printTemplate()
{
    return QStringLiteral(
        R"page(<html %@><head><meta name="viewport" content="user-scalable=no, width=692, height=952" /><style>body { margin: 0px; background: transparent; } #content {width: 692px; height: 952px; -webkit-tap-highlight-color:rgba(0,0,0,0); line-height:30px; vertical-align:bottom; font-family: Arial; font-size:25; } font.Apple-style-span { line-height:30px; vertical-align:bottom; } span.Apple-style-span { line-height:30px; vertical-align:bottom; }</style><div id="content"></head><body>)page");
}

QString printHead(bool rightToLeft)
{
    return printTemplate().replace(QStringLiteral("%@"), kit::text::pageDirectionAttribute(rightToLeft));
}

QString printPageHtml(const QString& pageHtml)
{
    // The copy is needed because QString::replace changes the string it is called on, and pageHtml
    // is const.
    return QString(pageHtml).replace(u'\n', QStringLiteral("<div><br /></div>"));
}

} // namespace exchange

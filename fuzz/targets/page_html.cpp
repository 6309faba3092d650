// Any text into the page-HTML loader, every way it is read. The oracle is the round trip: what
// the loader makes, written back as page HTML and read again, is the same text once normalised.
#include "fuzz/support/fuzz_support.h"

#include "kit/text/page_html.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 128 * 1024)
        return 0;
    fuzz::ensureApplication(); // fonts and colours need the GUI application
    using namespace kit::text;
    const QString html = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const LineBreaks breaks : {LineBreaks::AreBreaks, LineBreaks::AreSpaces}) {
        for (const HtmlScope scope : {HtmlScope::Page, HtmlScope::Fragment}) {
            const RichText x = parsePageHtml(html, breaks, scope);
            const RichText again = parsePageHtml(serializePageHtml(x));
            fuzz::expect(again == x.normalized(), "parse(serialize(x)) == x.normalized()");
        }
    }
    return 0;
}

// Any text into the HTML tokenizer and the character reference decoder. The oracle: tag names
// come lower-case and never empty, and decoding text that has no "&" leaves it as it is.
#include "fuzz/support/fuzz_support.h"

#include "kit/text/html_tokenizer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 256 * 1024)
        return 0;
    const QString html = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    namespace h = kit::text::html;
    for (const h::Token& t : h::tokenize(html)) {
        if (t.kind == h::Token::Kind::StartTag || t.kind == h::Token::Kind::EndTag) {
            fuzz::expect(!t.name.isEmpty(), "a tag has a name");
            fuzz::expect(t.name == t.name.toLower(), "tag names come lower-case");
            for (const h::Attribute& a : t.attributes)
                fuzz::expect(a.name == a.name.toLower(), "attribute names come lower-case");
        }
    }
    const QString decoded = h::decodeEntities(html);
    if (!html.contains(QLatin1Char('&')))
        fuzz::expect(decoded == html, "text without references decodes to itself");
    return 0;
}

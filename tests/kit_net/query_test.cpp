/*
 * Checks that kit::net::withQuery puts its pairs into a URL's query in the order given. Every
 * value is percent-encoded, so characters such as & = # ? + % cannot end a pair or start a new
 * one. Any earlier query is replaced and the fragment is kept.
 */
#include "kit/net/query.h"

#include <gtest/gtest.h>

namespace {

TEST(Query, EveryValueIsEscapedSoItCannotBreakItsPair)
{
    struct Case {
        const char* value;
        const char* encoded;
    };
    const Case cases[] = {
        {"plain-._~09AZaz", "plain-._~09AZaz"},
        {"me+you@example.com", "me%2Byou%40example.com"},
        {"a&b=c", "a%26b%3Dc"},
        {"#frag?q", "%23frag%3Fq"},
        {"100% sure", "100%25%20sure"},
        {"!*'();:@&=+$,/?%#[]", "%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D"},
        {"Dec 14, 2026, 5:43:05\u202fPM", "Dec%2014%2C%202026%2C%205%3A43%3A05%E2%80%AFPM"},
        {"", ""},
    };
    for (const Case& c : cases) {
        const QUrl url = kit::net::withQuery(QUrl("https://host/s.php"), {{"v", QString::fromUtf8(c.value)}});
        EXPECT_EQ(url.toEncoded(), QByteArray("https://host/s.php?v=") + c.encoded) << c.value;
        // Decoding reverses the encoding. section('=', 1) keeps everything after the first '=', so
        // "a&b=c" comes back whole from the decoded "v=a&b=c".
        EXPECT_EQ(url.query(QUrl::FullyDecoded).section('=', 1), QString::fromUtf8(c.value));
    }
}

TEST(Query, PairsKeepTheirOrderAndReplaceAnyQuery)
{
    const QUrl url = kit::net::withQuery(QUrl("https://host/s.php?old=1#top"),
                                         {{"key", "k"}, {"mode", "1"}, {"user", "a b"}, {"Version", "1"}});
    EXPECT_EQ(url.toEncoded(), "https://host/s.php?key=k&mode=1&user=a%20b&Version=1#top");
}

} // namespace

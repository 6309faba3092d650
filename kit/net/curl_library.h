#pragma once
// libcurl, loaded when the first FTP transfer runs rather than at every launch: linked in, it and
// the thirty-odd libraries it pulls in (TLS, Kerberos, LDAP, SSH...) would be mapped and relocated
// before the first window shows, for transfers most sessions never make. Every curl function the
// net kit calls goes through this table.

#include <curl/curl.h>

#include <QString>

namespace kit::net {

// The signatures come from curl's header, so a mismatch with what the code calls is a compile error.
#define KIT_NET_CURL_FUNCTIONS(X) \
    X(curl_global_init)           \
    X(curl_easy_init)             \
    X(curl_easy_setopt)           \
    X(curl_easy_perform)          \
    X(curl_easy_getinfo)          \
    X(curl_easy_strerror)         \
    X(curl_easy_cleanup)

struct CurlLibrary {
#define KIT_NET_CURL_MEMBER(name) decltype(&::name) name = nullptr;
    KIT_NET_CURL_FUNCTIONS(KIT_NET_CURL_MEMBER)
#undef KIT_NET_CURL_MEMBER
};

// The loaded table, already globally initialised, or null when the library, one of its functions
// or its initialisation is missing; then error (when given) says why. Loads on the first call, once
// for the process, from any thread (a transfer's own, so the screen never waits for it); a failure
// is logged once.
const CurlLibrary* curlLibrary(QString* error = nullptr);

// setCurlLibraryNameForTests() is declared in ftp_transfer.h, which tests include.

} // namespace kit::net

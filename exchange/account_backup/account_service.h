#pragma once
// Where the account backup service lives and how it is spoken to. The service has two faces: three
// scripts on its web host, asked by HTTP GET, and an FTP area that takes one PDF per notebook and a
// copy of the store. Its addresses, the access key and the two FTP accounts are settings:
//
//     "ServiceWebAddress"       the web host ("https://host" or "https://host/base"), shared with
//                               the lock screen's password recovery; the scripts lie below it
//     "AccountFTPAddress"       the FTP area, a folder address ending in "/"
//     "AccountAccessKey"        46 lowercase letters and digits, the query value "key"
//     "AccountPDFUser", "AccountPDFPassword"      the FTP account the PDFs go up with
//     "AccountStoreUser", "AccountStorePassword"  the FTP account of the store copy, both ways
//
// The settings are outside input and the requests carry the user's login, so an address is used
// only when it can be trusted with it: the web host over HTTPS, the FTP area over FTPS or FTP with
// "AUTH TLS", each in clear only on this computer (the tests' servers). An unusable setting makes
// the request impossible, which the run treats as no connection.

#include "kit/net/ftp_transfer.h"

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>

namespace kit {
class UserDefaults;
}

namespace exchange::account {

namespace settings {
inline constexpr const char* kWebAddress = "ServiceWebAddress";
inline constexpr const char* kFtpAddress = "AccountFTPAddress";
inline constexpr const char* kAccessKey = "AccountAccessKey";
inline constexpr const char* kPdfUser = "AccountPDFUser";
inline constexpr const char* kPdfPassword = "AccountPDFPassword";
inline constexpr const char* kStoreUser = "AccountStoreUser";
inline constexpr const char* kStorePassword = "AccountStorePassword";
} // namespace settings

// The scripts below the web host, and the sign-up page on it.
inline constexpr const char* kCheckScript = "/fgtdh/afkjfna4673.php";
inline constexpr const char* kRegistrationScript = "/fgtdh/jfjafbnkf.php";
inline constexpr const char* kBackupDateScript = "/fgtdh/backupdate.php";
inline constexpr const char* kSignupPath = "/myinkwright/";

// What the service is told of one notebook.
struct NotebookRegistration {
    QString user; // the account e-mail
    QString title;
    QString type;
    QString padId; // as stored; sent with "/" and ":" written as "-"
    QString padIcon;
    QDateTime creationDate; // sent in the current locale's medium date and time style
};

// "%@-Tessaron.sql" of the account e-mail: the store copy's name on the FTP area.
QString storeCopyName(const QString& user);
// The `PadID` as the service names it: every "/" and ":" replaced by "-".
QString servicePadId(const QString& padId);

// The security an FTP address asks for: ftps:// is encrypted from the start; ftp:// is upgraded
// with "AUTH TLS", except to a server on this computer, which may be plain. Other schemes: none
// (the address is refused).
std::optional<kit::net::FtpSecurity> ftpSecurityFor(const QUrl& address);

class AccountService {
public:
    // Reads the settings now.
    static AccountService fromSettings(const kit::UserDefaults& defaults);

    // The credential check: key, email, password.
    std::optional<QUrl> checkUrl(const QString& email, const QString& password) const;
    // The notebook registration: key, mode = 1, user, Title, Type, PadID, padIcon, CreationDate,
    // Version = 1.
    std::optional<QUrl> registrationUrl(const NotebookRegistration& notebook) const;
    // The backup date: key, email, password.
    std::optional<QUrl> backupDateUrl(const QString& email, const QString& password) const;
    // The web host with the path "/myinkwright/".
    std::optional<QUrl> signupUrl() const;

    // fileName in the FTP area as one path element; none when the name is not one plain element
    // (a "/", "\\", "." or "..", a control character), so no name leaves the area.
    std::optional<QUrl> ftpFileUrl(const QString& fileName) const;
    kit::net::FtpSecurity ftpSecurity() const { return ftpSecurity_; }
    const kit::net::FtpLogin& pdfLogin() const { return pdfLogin_; }
    const kit::net::FtpLogin& storeLogin() const { return storeLogin_; }

    // Whether every setting a backup or a restore needs is usable.
    bool isComplete() const;

private:
    std::optional<QUrl> script(const char* path, const std::vector<std::pair<QString, QString>>& query) const;

    std::optional<QUrl> web_;
    std::optional<QUrl> ftp_;
    kit::net::FtpSecurity ftpSecurity_ = kit::net::FtpSecurity::ExplicitTls;
    QString key_;
    kit::net::FtpLogin pdfLogin_;
    kit::net::FtpLogin storeLogin_;
};

} // namespace exchange::account

#pragma once
// A Dropbox of our own on 127.0.0.1 for the tests: a small HTTP/1.1 server that answers the calls
// the application makes (the token endpoint, listing, revisions, uploads whole and in pieces,
// downloads, withdrawing a token) from an account held in memory, and records every request.
//
// Its addresses put the calls under "/api" and the file transfers under "/content" of one server,
// so a test sees which host each call went to. A test can script the next answer of an endpoint
// (any status and body, silence, or a body cut short), expire tokens, and wait for requests;
// waiting runs the event loop until the awaited thing has happened, never on time.

#include "kit/services/dropbox_session.h"

#include <QByteArray>
#include <QEventLoop>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QUrlQuery>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

class QTcpSocket;

class FakeDropbox : public QObject {
public:
    struct Request {
        QByteArray method;
        QString target;   // "/api/2/files/list_folder"
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;

        QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
        QJsonObject arg() const;  // the Dropbox-API-Arg header's JSON
        QJsonObject json() const; // the body's JSON
        QUrlQuery form() const;   // the body as a form
    };

    struct Response {
        int status = 200;
        QByteArray body;
        std::vector<std::pair<QByteArray, QByteArray>> headers;
        bool silent = false;   // never answered
        int cutAfter = -1;     // the connection closes after this many body bytes
    };

    // One file or folder of the account. name is what a listing shows (tests put odd names here).
    struct Entry {
        QString parent;   // "" for the application's folder, else "/folder"
        QString name;
        bool folder = false;
        QByteArray content;
        std::vector<QString> revs; // newest last
    };

    FakeDropbox();
    ~FakeDropbox() override;

    QString base() const;
    // authorize, api, content under this server; redirect inkwright://dropbox/auth.
    kit::services::DropboxAddresses addresses() const;

    // ---- the account ----
    QString code = QStringLiteral("the-code");      // what the authorize page would hand out
    QString accessToken = QStringLiteral("access-1");
    QString refreshToken = QStringLiteral("refresh-1");
    std::set<QString> expiredTokens;
    double tokenLifetime = 14400; // the "expires_in" of the tokens handed out
    int listPageSize = 1000;
    std::vector<Entry> entries;
    void addFile(const QString& path, const QByteArray& content);
    void addFolder(const QString& path);
    const Entry* entryAt(const QString& path) const;

    // ---- scripting and watching ----
    // The next request to endpoint ("/api/2/files/list_folder") gets this answer instead.
    void script(const QString& endpoint, Response response);
    std::vector<Request> requests;
    std::vector<Request> requestsTo(const QString& endpoint) const;
    // Runs the event loop until count requests have arrived in all.
    void waitForRequests(size_t count);
    // Closes every connection (a silent answer's included).
    void closeConnections();

private:
    struct Connection {
        QByteArray buffer;
    };
    void read(QTcpSocket* socket);
    Response answer(const Request& request);
    Response token(const Request& request);
    Response listFolder(const QString& path, int from);
    Response upload(const QString& path, const QJsonObject& mode, const QByteArray& content);
    QJsonObject metadataOf(const Entry& entry) const;
    QString pathOf(const Entry& entry) const;
    Entry* find(const QString& path);
    void send(QTcpSocket* socket, const Response& response);

    QTcpServer server_;
    std::map<QTcpSocket*, Connection> connections_;
    std::map<QString, std::deque<Response>> scripted_;
    std::map<QString, QByteArray> uploadSessions_;
    int nextRev_ = 1;
    int nextToken_ = 2;
};

// Runs the event loop until done() holds.
void runUntil(const std::function<bool()>& done);

// A 409 refusal with Dropbox's error summary.
FakeDropbox::Response refusal(int status, const QString& summary);

/*
 * A minimal HTTP/1.1 server on the loopback interface that imitates the Dropbox endpoints the
 * client uses, backed by an in-memory list of files and folders. Bytes are buffered per socket and
 * split into requests. Each request is recorded in requests, then answered either by the next
 * response scripted for its target or by answer(). answer() checks the bearer token and routes to
 * token exchange, folder listing, revisions, uploads, upload sessions or downloads. A refresh
 * retires the current access token into expiredTokens, so later use of it gets an expired error.
 */
#include "fake_dropbox.h"

#include "tests/support/run_events.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

QByteArray json(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

FakeDropbox::Response jsonAnswer(const QJsonObject& object)
{
    return {200, json(object), {{"Content-Type", "application/json"}}};
}

// Example: '/a/b.pdf' gives '/a', and a top-level '/a.pdf' gives an empty parent, which is how the
// root is stored.
QString parentOf(const QString& path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QString() : path.left(slash);
}

// The last segment after '/'; the whole string when there is no slash.
QString nameOf(const QString& path)
{
    return path.section(QLatin1Char('/'), -1);
}

// "a.pdf" with suffix " (1)" gives "a (1).pdf".
QString renamed(const QString& name, const QString& suffix)
{
    // With no dot, or only a leading one, the suffix goes at the end: '.hidden' gives '.hidden
    // (1)'.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot <= 0 ? name + suffix : name.left(dot) + suffix + name.mid(dot);
}

} // namespace

FakeDropbox::Response refusal(int status, const QString& summary)
{
    // The tag is the summary's first '/'-separated part: 'path/not_found/..' gets tag 'path'.
    QJsonObject error{{QStringLiteral(".tag"), summary.section(QLatin1Char('/'), 0, 0)}};
    return {status, json({{QStringLiteral("error_summary"), summary}, {QStringLiteral("error"), error}}),
            {{"Content-Type", "application/json"}}};
}

void runUntil(const std::function<bool()>& done)
{
    // The loop wakes for the network, and every few milliseconds besides for what other threads
    // tell through the virtual clock, which wakes no loop; a test that would hang fails instead.
    const QDeadlineTimer giveUp(std::chrono::minutes(1));
    // The 2 ms repeating timer makes processEvents return at least that often, so done() is
    // checked again even when no network event comes.
    QTimer look;
    look.start(2);
    while (!done()) {
        // A non-fatal failure: the caller carries on and its own checks report what was not
        // reached.
        if (giveUp.hasExpired()) {
            ADD_FAILURE() << "gave up waiting after a minute";
            return;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

// ---- requests ----

QJsonObject FakeDropbox::Request::arg() const
{
    // A missing or malformed header gives an empty object.
    return QJsonDocument::fromJson(header("Dropbox-API-Arg")).object();
}

QJsonObject FakeDropbox::Request::json() const
{
    return QJsonDocument::fromJson(body).object();
}

QUrlQuery FakeDropbox::Request::form() const
{
    // Form encoding writes spaces as '+', which QUrlQuery does not turn back into spaces, so they
    // are replaced first; a literal plus arrives as %2B and survives.
    QByteArray text = body;
    text.replace('+', ' ');
    return QUrlQuery(QString::fromLatin1(text));
}

// ---- the server ----

FakeDropbox::FakeDropbox()
{
    // Port 0 lets the system choose a free port, which base() reads back.
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            // Each socket starts with an empty buffer; on disconnect its entry is erased and the
            // socket is deleted later, because it is still inside its own signal.
            connections_[socket] = {};
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                connections_.erase(socket);
                socket->deleteLater();
            });
        }
    });
}

FakeDropbox::~FakeDropbox()
{
    closeConnections();
}

QString FakeDropbox::base() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort());
}

kit::services::DropboxAddresses FakeDropbox::addresses() const
{
    kit::services::DropboxAddresses a;
    a.authorize = QUrl(base() + QStringLiteral("/authorize"));
    a.api = QUrl(base() + QStringLiteral("/api"));
    a.content = QUrl(base() + QStringLiteral("/content"));
    a.redirect = QUrl(QStringLiteral("inkwright://dropbox/auth"));
    return a;
}

void FakeDropbox::closeConnections()
{
    // Iterates over a copy because abort() can emit disconnected, whose handler erases from
    // connections_.
    const auto open = connections_;
    for (const auto& [socket, connection] : open)
        socket->abort();
}

void FakeDropbox::script(const QString& endpoint, Response response)
{
    // Responses scripted for one target are queued, and each is used once, ahead of the normal
    // answer.
    scripted_[endpoint].push_back(std::move(response));
}

std::vector<FakeDropbox::Request> FakeDropbox::requestsTo(const QString& endpoint) const
{
    std::vector<Request> found;
    std::copy_if(requests.begin(), requests.end(), std::back_inserter(found),
                 [&](const Request& r) { return r.target == endpoint; });
    return found;
}

void FakeDropbox::waitForRequests(size_t count)
{
    EXPECT_TRUE(test_support::runEventsUntil([&] { return requests.size() >= count; }))
        << requests.size() << " of " << count << " requests came";
}

void FakeDropbox::read(QTcpSocket* socket)
{
    // Bytes may arrive in pieces or hold several requests, so they pile up in the socket's buffer
    // and the loop handles every complete request in it.
    Connection& connection = connections_[socket];
    connection.buffer += socket->readAll();
    for (;;) {
        const int end = connection.buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        Request request;
        // Lines are split on '\n'; the trailing '\r' of each is removed by trimmed().
        const QList<QByteArray> lines = connection.buffer.left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.target = QString::fromLatin1(first.value(1));
        for (int i = 1; i < lines.size(); ++i) {
            const int colon = lines[i].indexOf(':');
            // Header names are stored lowercased; a line without a colon, or starting with one, is
            // skipped.
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        // A missing Content-Length reads as 0, so a request without a body is complete at the
        // blank line.
        const int length = request.header("Content-Length").toInt();
        // Example: with the blank line at 100 and a length of 10, 114 bytes must be buffered; with
        // fewer, the partial data waits for the next readyRead.
        if (connection.buffer.size() < end + 4 + length)
            return;
        request.body = connection.buffer.mid(end + 4, length);
        connection.buffer.remove(0, end + 4 + length);
        // Recorded before answering, so tests also see requests whose scripted answer fails, is
        // cut or is never sent.
        requests.push_back(request);

        Response response;
        if (auto it = scripted_.find(request.target); it != scripted_.end() && !it->second.empty()) {
            response = it->second.front();
            it->second.pop_front();
        } else {
            response = answer(request);
        }
        send(socket, response);
        // A cut response disconnects, and the handler may already have erased this socket's entry,
        // so the loop stops rather than touch the buffer again.
        if (!connections_.count(socket))
            return;
    }
}

void FakeDropbox::send(QTcpSocket* socket, const Response& response)
{
    // A silent response sends nothing, so the client gets no reply.
    if (response.silent)
        return;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + " Answer\r\n";
    // Content-Length is the full body length even when cutAfter sends less, so the client sees the
    // body end early.
    head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    for (const auto& [name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    head += "\r\n";
    if (response.cutAfter >= 0) {
        socket->write(head + response.body.left(response.cutAfter));
        socket->flush();
        socket->disconnectFromHost();
        return;
    }
    socket->write(head + response.body);
    socket->flush();
}

// ---- the account ----

void FakeDropbox::addFile(const QString& path, const QByteArray& content)
{
    // Every file starts with one revision; revision strings take the next value of nextRev_, so
    // every file and every new version gets a different one.
    Entry entry{parentOf(path), nameOf(path), false, content, {QStringLiteral("0123456789%1").arg(nextRev_++)}};
    entries.push_back(entry);
}

void FakeDropbox::addFolder(const QString& path)
{
    // Folders have no content and no revisions; metadataOf reads revs only for files.
    entries.push_back(Entry{parentOf(path), nameOf(path), true, {}, {}});
}

QString FakeDropbox::pathOf(const Entry& entry) const
{
    // An empty parent rebuilds a top-level path: parent '' and name 'a.pdf' give '/a.pdf'.
    return entry.parent + QLatin1Char('/') + entry.name;
}

FakeDropbox::Entry* FakeDropbox::find(const QString& path)
{
    // Matching ignores case, and the first matching entry is returned.
    for (Entry& e : entries)
        if (pathOf(e).compare(path, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

const FakeDropbox::Entry* FakeDropbox::entryAt(const QString& path) const
{
    // The const_cast lets the lookup exist only once; the pointer handed back is const.
    return const_cast<FakeDropbox*>(this)->find(path);
}

QJsonObject FakeDropbox::metadataOf(const Entry& entry) const
{
    QJsonObject m{{QStringLiteral(".tag"), entry.folder ? QStringLiteral("folder") : QStringLiteral("file")},
                  {QStringLiteral("name"), entry.name},
                  {QStringLiteral("path_display"), pathOf(entry)},
                  {QStringLiteral("path_lower"), pathOf(entry).toLower()},
                  {QStringLiteral("id"), QStringLiteral("id:") + pathOf(entry)}};
    if (!entry.folder) {
        // The newest revision is the last in revs.
        m.insert(QStringLiteral("rev"), entry.revs.back());
        m.insert(QStringLiteral("size"), double(entry.content.size()));
        m.insert(QStringLiteral("server_modified"), QStringLiteral("2024-05-06T07:08:09Z"));
    }
    return m;
}

FakeDropbox::Response FakeDropbox::answer(const Request& request)
{
    const QString& t = request.target;
    // The token endpoint is answered before the bearer check, since a token is obtained there.
    if (t == QLatin1String("/api/oauth2/token"))
        return token(request);

    const QByteArray bearer = request.header("Authorization");
    // mid(7) skips 'Bearer '; a header without that prefix is refused whatever follows it.
    const QString given = QString::fromLatin1(bearer.mid(7));
    if (!bearer.startsWith("Bearer ") || given != accessToken) {
        // A token retired by a refresh gets expired_access_token, any other gets
        // invalid_access_token, both with status 401.
        return refusal(401, expiredTokens.count(given) ? QStringLiteral("expired_access_token/..")
                                                       : QStringLiteral("invalid_access_token/.."));
    }

    if (t == QLatin1String("/api/2/auth/token/revoke"))
        return {200, "null", {}};
    if (t == QLatin1String("/api/2/files/list_folder"))
        return listFolder(request.json().value(QStringLiteral("path")).toString(), 0);
    if (t == QLatin1String("/api/2/files/list_folder/continue")) {
        // Cursors are 'index|path' as listFolder builds them: '2|/Sub' resumes /Sub at its third
        // child.
        const QStringList cursor = request.json().value(QStringLiteral("cursor")).toString().split(QLatin1Char('|'));
        return listFolder(cursor.value(1), cursor.value(0).toInt());
    }
    if (t == QLatin1String("/api/2/files/list_revisions")) {
        const Entry* e = entryAt(request.json().value(QStringLiteral("path")).toString());
        if (!e || e->folder)
            return refusal(409, QStringLiteral("path/not_found/.."));
        QJsonArray revisions;
        const int limit = request.json().value(QStringLiteral("limit")).toInt();
        // Newest first, up to limit; a missing limit reads as 0 and lists nothing.
        for (auto it = e->revs.rbegin(); it != e->revs.rend() && revisions.size() < limit; ++it) {
            QJsonObject m = metadataOf(*e);
            // Revision entries are listed without the .tag field.
            m.remove(QStringLiteral(".tag"));
            m.insert(QStringLiteral("rev"), *it);
            revisions.append(m);
        }
        return jsonAnswer({{QStringLiteral("is_deleted"), false}, {QStringLiteral("entries"), revisions}});
    }
    if (t == QLatin1String("/content/2/files/upload")) {
        const QJsonObject arg = request.arg();
        return upload(arg.value(QStringLiteral("path")).toString(), arg, request.body);
    }
    if (t == QLatin1String("/content/2/files/upload_session/start")) {
        // Ids count upward from session-1 by the number of sessions held.
        const QString id = QStringLiteral("session-%1").arg(uploadSessions_.size() + 1);
        uploadSessions_[id] = request.body;
        return jsonAnswer({{QStringLiteral("session_id"), id}});
    }
    if (t == QLatin1String("/content/2/files/upload_session/append_v2")
        || t == QLatin1String("/content/2/files/upload_session/finish")) {
        const QJsonObject cursor = request.arg().value(QStringLiteral("cursor")).toObject();
        const QString id = cursor.value(QStringLiteral("session_id")).toString();
        if (!uploadSessions_.count(id))
            return refusal(409, QStringLiteral("lookup_failed/not_found/"));
        // The offset must equal the bytes received so far: after a 4-byte start, the first append
        // must say offset 4.
        if (qint64(cursor.value(QStringLiteral("offset")).toDouble()) != uploadSessions_[id].size())
            return refusal(409, QStringLiteral("lookup_failed/incorrect_offset/"));
        uploadSessions_[id] += request.body;
        // An append answers null, while finish commits the assembled bytes as an ordinary upload.
        if (t.endsWith(QLatin1String("append_v2")))
            return {200, "null", {{"Content-Type", "application/json"}}};
        const QJsonObject commit = request.arg().value(QStringLiteral("commit")).toObject();
        return upload(commit.value(QStringLiteral("path")).toString(), commit, uploadSessions_[id]);
    }
    if (t == QLatin1String("/content/2/files/download")) {
        const Entry* e = entryAt(request.arg().value(QStringLiteral("path")).toString());
        if (!e || e->folder)
            return refusal(409, QStringLiteral("path/not_found/.."));
        // The metadata travels in the Dropbox-API-Result header, and the body is the raw content.
        return {200, e->content, {{"Dropbox-API-Result", json(metadataOf(*e))}, {"Content-Type", "application/octet-stream"}}};
    }
    return {404, "no such endpoint", {}};
}

FakeDropbox::Response FakeDropbox::token(const Request& request)
{
    const QUrlQuery form = request.form();
    const QString grant = form.queryItemValue(QStringLiteral("grant_type"), QUrl::FullyDecoded);
    if (grant == QLatin1String("authorization_code")) {
        // Only the fake's code value is accepted; any other gets invalid_grant with status 400.
        if (form.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded) != code)
            return {400, json({{QStringLiteral("error"), QStringLiteral("invalid_grant")}}), {}};
        return jsonAnswer({{QStringLiteral("access_token"), accessToken},
                           {QStringLiteral("token_type"), QStringLiteral("bearer")},
                           {QStringLiteral("expires_in"), tokenLifetime},
                           {QStringLiteral("refresh_token"), refreshToken},
                           {QStringLiteral("account_id"), QStringLiteral("dbid:account")}});
    }
    if (grant == QLatin1String("refresh_token")) {
        if (form.queryItemValue(QStringLiteral("refresh_token"), QUrl::FullyDecoded) != refreshToken)
            return {400, json({{QStringLiteral("error"), QStringLiteral("invalid_grant")}}), {}};
        // A refresh retires the old access token and issues access-N from a counter; the refresh
        // token stays the same.
        expiredTokens.insert(accessToken);
        accessToken = QStringLiteral("access-%1").arg(nextToken_++);
        return jsonAnswer({{QStringLiteral("access_token"), accessToken},
                           {QStringLiteral("token_type"), QStringLiteral("bearer")},
                           {QStringLiteral("expires_in"), tokenLifetime}});
    }
    return {400, json({{QStringLiteral("error"), QStringLiteral("unsupported_grant_type")}}), {}};
}

FakeDropbox::Response FakeDropbox::listFolder(const QString& path, int from)
{
    // An empty path is the root, which is not looked up and always counts as a folder.
    if (!path.isEmpty()) {
        const Entry* e = entryAt(path);
        if (!e)
            return refusal(409, QStringLiteral("path/not_found/.."));
        if (!e->folder)
            return refusal(409, QStringLiteral("path/not_folder/.."));
    }
    // Children are the entries whose parent equals path, ignoring case, in insertion order.
    std::vector<const Entry*> children;
    for (const Entry& e : entries)
        if (e.parent.compare(path, Qt::CaseInsensitive) == 0)
            children.push_back(&e);
    QJsonArray page;
    // Example: with 5 children, a page size of 2 and from 2, entries 2 and 3 are sent with cursor
    // '4|path' and has_more true.
    const int to = std::min<int>(int(children.size()), from + listPageSize);
    for (int i = from; i < to; ++i)
        page.append(metadataOf(*children[size_t(i)]));
    return jsonAnswer({{QStringLiteral("entries"), page},
                       {QStringLiteral("cursor"), QStringLiteral("%1|%2").arg(to).arg(path)},
                       {QStringLiteral("has_more"), to < int(children.size())}});
}

FakeDropbox::Response FakeDropbox::upload(const QString& path, const QJsonObject& commit, const QByteArray& content)
{
    const QJsonValue mode = commit.value(QStringLiteral("mode"));
    const bool autorename = commit.value(QStringLiteral("autorename")).toBool();
    QString target = path;
    // An update mode naming the current revision, or overwrite, replaces the content and adds a
    // revision; otherwise the upload conflicts unless autorename is set.
    if (Entry* existing = find(path)) {
        const bool replaces = mode.isObject()
            && mode.toObject().value(QStringLiteral(".tag")).toString() == QLatin1String("update")
            && mode.toObject().value(QStringLiteral("update")).toString() == existing->revs.back();
        if (replaces || mode.toString() == QLatin1String("overwrite")) {
            existing->content = content;
            existing->revs.push_back(QStringLiteral("0123456789%1").arg(nextRev_++));
            return jsonAnswer(metadataOf(*existing));
        }
        if (!autorename)
            return refusal(409, QStringLiteral("path/conflict/file/.."));
        // Example: '/a.pdf' with autorename becomes '/a (conflicted copy).pdf' after an update
        // mode, or '/a (1).pdf' otherwise.
        const QString suffix = mode.isObject() ? QStringLiteral(" (conflicted copy)") : QStringLiteral(" (1)");
        target = parentOf(path) + QLatin1Char('/') + renamed(nameOf(path), suffix);
    }
    addFile(target, content);
    // addFile appended the new entry, so it is the last one.
    return jsonAnswer(metadataOf(entries.back()));
}

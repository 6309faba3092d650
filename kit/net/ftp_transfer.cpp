/*
 * Runs one FTP upload or download through libcurl on a worker thread and reports back on the main
 * thread. FtpTransfer only forwards to its Driver, whose start checks the address, opens the local
 * file and hands a Job to work on a new thread. There, work loads curl, transfer configures and
 * performs an easy handle, and the file is closed. curl's callbacks read or write the file, record
 * sockets and publish byte counts through the Shared atomics. Progress and the result travel as
 * closures posted through the clock; tellProgress and finish run the handlers on the main thread.
 */
#include "kit/net/ftp_transfer.h"

#include "kit/foundation/clock.h"
#include "kit/net/curl_library.h"
#include "kit/net/redact.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

namespace kit::net {

namespace {

// Given to curl as both upload and download buffer size; it is a long because curl_easy_setopt
// expects long for these options.
constexpr long kChunkBytes = 32768;
// Used for the connect timeout, the server response timeout and the low-speed window: under 1 byte
// per second for 60 s aborts the transfer.
constexpr long kPatienceSeconds = 60;

// Expects a lowercased scheme; validAddress lowers it first.
bool isFtpScheme(const QString& scheme)
{
    return scheme == QLatin1String("ftp") || scheme == QLatin1String("ftps");
}

} // namespace

// The transfer runs on a thread of its own, blocking in curl there (curl waits for the server's last
// answer of a transfer in a blocking call, which must not hold up the screen); what it has to tell
// is posted to the main thread through the kit clock. The thread touches only its job, the atomics
// of the shared state and, under their mutexes, the clock and the set of open sockets; the handlers
// and `alive` belong to the main thread.
//
// Letting a transfer go stops it at once: its sockets are shut down, which wakes curl from any wait
// on the network, and the thread is joined; nothing is posted afterwards.
class FtpTransfer::Driver {
public:
    enum class Direction { Upload, Download };

    // Only stores its arguments; nothing runs until start. Shared is a shared_ptr so it outlives
    // the Driver while the thread or queued closures still hold it.
    Driver(Direction direction, QUrl url, FtpLogin login, FtpSecurity security, std::filesystem::path file)
        : direction_(direction)
        , url_(std::move(url))
        , login_(std::move(login))
        , security_(security)
        , file_(std::move(file))
        , shared_(std::make_shared<Shared>())
    {
    }

    ~Driver()
    {
        // Set first so closures already queued on the main thread return without calling handlers.
        shared_->alive = false;
        {
            std::lock_guard lock(shared_->postMutex);
            // Nulled under postMutex, so a post racing with this either enqueued before or is
            // dropped.
            shared_->clock = nullptr;
        }
        {
            std::lock_guard lock(shared_->socketMutex);
            // Set under socketMutex before the sweep, so onOpenSocket cannot add a socket after
            // it. The shutdowns wake curl, and onProgress returns 1 once it sees cancelled, so the
            // join does not wait out the timeouts.
            shared_->cancelled = true;
            for (const curl_socket_t socket : shared_->sockets)
                ::shutdown(socket, SHUT_RDWR);
        }
        if (thread_.joinable())
            thread_.join();
    }

    // Read only by tellProgress on the main thread, so no lock is needed.
    void setProgress(ProgressHandler handler) { shared_->progress = std::move(handler); }
    // True from start until finish's closure runs; false for a transfer never started.
    bool running() const { return shared_->running; }

    void start(DoneHandler done)
    {
        // A second start is ignored, so done is taken from the first call only.
        if (started_)
            return;
        started_ = true;
        shared_->done = std::move(done);
        shared_->running = true;
        // Set before the checks below, so even an early failure goes through post and done runs
        // later, never inside start.
        shared_->clock = &kit::clock();
        // No thread is started on this path or a failed fopen, so the destructor's join is
        // skipped.
        if (!validAddress()) {
            finish(shared_, {FtpError::BadAddress, QStringLiteral("not an FTP file address"), 0});
            return;
        }
        const bool upload = direction_ == Direction::Upload;
        // Opened on the main thread; "wb" creates or empties the destination before any connection
        // is made.
        std::FILE* stream = std::fopen(file_.c_str(), upload ? "rb" : "wb");
        if (!stream) {
            // errno is read right after the failed fopen, before another call can change it.
            const QString reason = QString::fromLocal8Bit(std::strerror(errno));
            finish(shared_,
                   {upload ? FtpError::FileRead : FtpError::FileWrite,
                    QStringLiteral("cannot open the local file: %1").arg(reason), 0});
            return;
        }
        // Fields in declaration order: size starts at -1 (unknown), and shared is filled in by
        // work. toEncoded keeps the path's percent escapes for curl.
        Job job{upload, url_.toEncoded(), login_.user.toUtf8(), login_.password.toUtf8(), security_, stream, -1, false,
                nullptr};
        if (upload) {
            std::error_code ec;
            const auto size = std::filesystem::file_size(file_, ec);
            // When the size cannot be read, it stays -1: no size is announced to the server and
            // the progress total stays unknown.
            job.size = ec ? -1 : static_cast<qint64>(size);
            shared_->total = job.size;
        }
        // The thread owns its own Shared reference and the Job; the Job lives in work's frame,
        // whose address the curl callbacks receive.
        thread_ = std::thread(&Driver::work, shared_, std::move(job));
    }

private:
    struct Shared {
        // Either thread.
        std::atomic<bool> cancelled{false};
        std::atomic<qint64> moved{0};
        std::atomic<qint64> total{-1};
        // Set when a tellProgress closure is queued and cleared when it runs, so at most one
        // report waits at a time.
        std::atomic<bool> progressPosted{false};
        std::mutex postMutex;
        Clock* clock = nullptr; // null once the transfer has been let go
        std::mutex socketMutex;
        std::set<curl_socket_t> sockets; // open sockets of the transfer
        // Main thread only.
        bool alive = true;
        bool running = false;
        // The last count given to the progress handler, used to skip repeated reports.
        qint64 reported = 0;
        ProgressHandler progress;
        DoneHandler done;
    };

    struct Job {
        bool upload;
        QByteArray url;
        QByteArray user;
        QByteArray password;
        FtpSecurity security;
        std::FILE* stream;
        qint64 size;
        // Set by onRead or onWrite so failureKind blames the local file, not the network.
        bool fileFailed = false;
        std::shared_ptr<Shared> shared;
    };

    // The login travels separately, so a user part in the address is refused. The scheme must
    // match the security: ftps only with ImplicitTls, ftp with Plain or ExplicitTls. An empty path
    // or one ending in "/" names no file.
    bool validAddress() const
    {
        if (!url_.isValid() || url_.host().isEmpty() || !url_.userInfo().isEmpty())
            return false;
        const QString scheme = url_.scheme().toLower();
        if (!isFtpScheme(scheme) || (scheme == QLatin1String("ftps")) != (security_ == FtpSecurity::ImplicitTls))
            return false;
        const QString path = url_.path();
        if (path.isEmpty() || path.endsWith(QLatin1Char('/')))
            return false;
        // The transfer library decodes the whole path before it splits it into folders, so an
        // escaped "/" still separates folders there. No element of the decoded path may lead
        // upwards or hold a line break that would end an FTP command early.
        const QString decoded = url_.path(QUrl::FullyDecoded);
        for (const QChar c : decoded)
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0))
                return false;
        const QStringList elements = decoded.split(QLatin1Char('/'));
        return std::none_of(elements.begin(), elements.end(),
                            [](const QString& e) { return e == QLatin1String("..") || e == QLatin1String("."); });
    }

    // ---- main thread ----

    // Tells the progress so far, unless the transfer has been let go.
    static void tellProgress(const std::shared_ptr<Shared>& shared)
    {
        // Cleared before moved is read, so any count stored after this point queues a fresh
        // report.
        shared->progressPosted = false;
        const qint64 moved = shared->moved;
        // Skipped when nothing changed since the last report, e.g. the final report in finish when
        // the count was already told.
        if (!shared->alive || moved == shared->reported || !shared->progress)
            return;
        shared->reported = moved;
        shared->progress(moved, shared->total);
    }

    // Either thread.
    static void post(Shared& shared, std::function<void()> fn)
    {
        std::lock_guard lock(shared.postMutex);
        if (shared.clock)
            shared.clock->postToMain(std::move(fn));
    }

    // Called from the main thread for start's early failures and from the worker at the end of
    // work.
    static void finish(const std::shared_ptr<Shared>& shared, FtpResult result)
    {
        post(*shared, [shared, result = std::move(result)] {
            if (!shared->alive)
                return;
            // A last progress report goes first, so a completed transfer reads as complete.
            tellProgress(shared);
            // The progress handler may have let the transfer go, so alive is checked again before
            // done.
            if (!shared->alive)
                return;
            shared->running = false;
            // Moved out and cleared so done runs at most once.
            DoneHandler done = std::move(shared->done);
            shared->done = nullptr;
            if (done)
                done(result); // last: it may delete the transfer
        });
    }

    // ---- the transfer's thread ----

    static void work(std::shared_ptr<Shared> shared, Job job)
    {
        // Lets the curl callbacks, which only get the Job pointer, reach Shared.
        job.shared = shared;
        FtpResult result;
        // Loaded here, on the transfer's thread, the first time: opening it takes a while.
        QString missing;
        // On failure missing holds the reason, which goes into the detail.
        if (const CurlLibrary* curl = curlLibrary(&missing))
            result = transfer(*curl, job);
        else
            result = {FtpError::Open,
                      QStringLiteral("the FTP transfer library (libcurl) could not be loaded: %1").arg(missing), 0};
        // The file is closed whatever happened; a close failure only replaces a successful result,
        // so an earlier error is kept.
        if (std::fclose(job.stream) != 0 && result.ok()) {
            result.error = job.upload ? FtpError::FileRead : FtpError::FileWrite;
            result.detail = QStringLiteral("the local file could not be closed");
        }
        if (result.ok())
            shared->moved = result.bytes;
        finish(shared, std::move(result));
    }

    static FtpResult transfer(const CurlLibrary& curl, Job& job)
    {
        FtpResult result;
        // A null handle leaves code at CURLE_FAILED_INIT and bytes at 0.
        CURL* easy = curl.curl_easy_init();
        // Zeroed so error[0] tells whether curl wrote its own message.
        char error[CURL_ERROR_SIZE] = {};
        CURLcode code = CURLE_FAILED_INIT;
        if (easy && configure(curl, easy, job, error))
            code = curl.curl_easy_perform(easy);
        curl_off_t bytes = 0;
        // Read even after a failure, so failureKind can tell a failure part-way from one before
        // any byte moved.
        if (easy
            && curl.curl_easy_getinfo(easy, job.upload ? CURLINFO_SIZE_UPLOAD_T : CURLINFO_SIZE_DOWNLOAD_T, &bytes)
                == CURLE_OK)
            result.bytes = bytes;
        if (easy)
            curl.curl_easy_cleanup(easy);
        if (code != CURLE_OK) {
            // curl's messages can hold the address, so they go through redacted.
            result.detail = redacted(QString::fromUtf8(error[0] ? error : curl.curl_easy_strerror(code)));
            result.error = failureKind(job, code, result.bytes);
        }
        return result;
    }

    // fileFailed is checked first because curl reports an aborted read or a short write as its own
    // error code. Otherwise a failure with bytes moved counts as network; with none, as Open.
    // Example: a refused login on a download, 0 bytes, gives Open.
    static FtpError failureKind(const Job& job, CURLcode code, qint64 bytes)
    {
        if (job.fileFailed)
            return job.upload ? FtpError::FileRead : FtpError::FileWrite;
        if (job.upload)
            return code == CURLE_SEND_ERROR || bytes > 0 ? FtpError::NetworkWrite : FtpError::Open;
        return code == CURLE_RECV_ERROR || code == CURLE_PARTIAL_FILE || bytes > 0 ? FtpError::NetworkRead
                                                                                    : FtpError::Open;
    }

    static bool configure(const CurlLibrary& curl, CURL* easy, Job& job, char* error)
    {
        // Both TLS modes demand encryption for control and data; implicit TLS comes from the ftps
        // scheme, explicit from the AUTH TLS command selected below.
        const long useSsl = job.security == FtpSecurity::Plain ? CURLUSESSL_NONE : CURLUSESSL_ALL;
        // The chain stops at the first option curl rejects; transfer then skips perform and
        // reports CURLE_FAILED_INIT. NOSIGNAL is needed because curl runs off the main thread, and
        // NOPROGRESS 0 enables onProgress, which is also the cancel check.
        bool ok = curl.curl_easy_setopt(easy, CURLOPT_URL, job.url.constData()) == CURLE_OK
            && curl.curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "ftp,ftps") == CURLE_OK
            && curl.curl_easy_setopt(easy, CURLOPT_USERNAME, job.user.constData()) == CURLE_OK
            && curl.curl_easy_setopt(easy, CURLOPT_PASSWORD, job.password.constData()) == CURLE_OK
            && curl.curl_easy_setopt(easy, CURLOPT_USE_SSL, useSsl) == CURLE_OK
            && curl.curl_easy_setopt(easy, CURLOPT_FTPSSLAUTH, static_cast<long>(CURLFTPAUTH_TLS)) == CURLE_OK
            && curl.curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK
            && curl.curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, kPatienceSeconds) == CURLE_OK
            && curl.curl_easy_setopt(easy, CURLOPT_SERVER_RESPONSE_TIMEOUT, kPatienceSeconds) == CURLE_OK
            && curl.curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L) == CURLE_OK
            && curl.curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, kPatienceSeconds) == CURLE_OK
            && curl.curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error) == CURLE_OK
            && curl.curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L) == CURLE_OK
            && curl.curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Driver::onProgress) == CURLE_OK
            && curl.curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &job) == CURLE_OK
            && curl.curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, &Driver::onOpenSocket) == CURLE_OK
            && curl.curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, &job) == CURLE_OK
            && curl.curl_easy_setopt(easy, CURLOPT_CLOSESOCKETFUNCTION, &Driver::onCloseSocket) == CURLE_OK
            && curl.curl_easy_setopt(easy, CURLOPT_CLOSESOCKETDATA, &job) == CURLE_OK;
        if (job.upload) {
            ok = ok && curl.curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L) == CURLE_OK
                && curl.curl_easy_setopt(easy, CURLOPT_READFUNCTION, &Driver::onRead) == CURLE_OK
                && curl.curl_easy_setopt(easy, CURLOPT_READDATA, &job) == CURLE_OK
                && curl.curl_easy_setopt(easy, CURLOPT_UPLOAD_BUFFERSIZE, kChunkBytes) == CURLE_OK;
            // With an unknown size the upload goes without an announced length.
            if (job.size >= 0)
                ok = ok
                    && curl.curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(job.size))
                        == CURLE_OK;
        } else {
            ok = ok && curl.curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Driver::onWrite) == CURLE_OK
                && curl.curl_easy_setopt(easy, CURLOPT_WRITEDATA, &job) == CURLE_OK
                && curl.curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, kChunkBytes) == CURLE_OK;
        }
        return ok;
    }

    // Sockets are opened here so that they can be shut down from the main thread; none is opened
    // once the transfer is cancelled.
    static curl_socket_t onOpenSocket(void* data, curlsocktype, struct curl_sockaddr* address)
    {
        Shared& shared = *static_cast<Job*>(data)->shared;
        std::lock_guard lock(shared.socketMutex);
        // Checked under the mutex the destructor holds for its sweep, so every socket is either
        // shut down there or never opened. CURL_SOCKET_BAD makes curl fail the connection.
        if (shared.cancelled)
            return CURL_SOCKET_BAD;
        // SOCK_CLOEXEC keeps the socket out of any child process started meanwhile.
        const curl_socket_t socket = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
        if (socket != CURL_SOCKET_BAD)
            shared.sockets.insert(socket);
        return socket;
    }

    static int onCloseSocket(void* data, curl_socket_t socket)
    {
        Shared& shared = *static_cast<Job*>(data)->shared;
        std::lock_guard lock(shared.socketMutex);
        // Erased before close under the lock, so the destructor never shuts down a descriptor
        // number already reused.
        shared.sockets.erase(socket);
        return ::close(socket);
    }

    static size_t onRead(char* buffer, size_t size, size_t count, void* data)
    {
        auto* job = static_cast<Job*>(data);
        // At end of file fread returns 0, which tells curl the upload is complete.
        const size_t read = std::fread(buffer, 1, size * count, job->stream);
        // Only a zero read with the error flag set aborts; a short read that hit an error is
        // passed on, and the next call returns 0 with the flag still set.
        if (read == 0 && std::ferror(job->stream)) {
            job->fileFailed = true;
            return CURL_READFUNC_ABORT;
        }
        return read;
    }

    static size_t onWrite(char* bytes, size_t size, size_t count, void* data)
    {
        auto* job = static_cast<Job*>(data);
        const size_t written = std::fwrite(bytes, 1, size * count, job->stream);
        // Returning fewer bytes than given makes curl stop with a write error.
        if (written != size * count)
            job->fileFailed = true;
        return written;
    }

    // Also curl's chance to stop: it asks at least once a second, whatever the transfer does.
    static int onProgress(void* data, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t, curl_off_t uploaded)
    {
        auto* job = static_cast<Job*>(data);
        Shared& shared = *job->shared;
        // A nonzero return makes curl abort the transfer.
        if (shared.cancelled)
            return 1;
        // curl passes 0 while the download size is unknown, so total changes only once it is
        // known.
        if (!job->upload && downloadTotal > 0)
            shared.total = downloadTotal;
        const qint64 moved = job->upload ? uploaded : downloaded;
        // exchange stores the new count and returns the old one. Example: counts 100, 200, 300
        // arriving before the main thread runs queue one closure, which reports 300.
        if (moved != shared.moved.exchange(moved) && !shared.progressPosted.exchange(true))
            post(shared, [keep = job->shared] { tellProgress(keep); });
        return 0;
    }

    Direction direction_;
    QUrl url_;
    FtpLogin login_;
    FtpSecurity security_;
    std::filesystem::path file_;
    std::shared_ptr<Shared> shared_;
    std::thread thread_;
    // Makes start work once only.
    bool started_ = false;
};

FtpTransfer::FtpTransfer() = default;
FtpTransfer::~FtpTransfer() = default;

std::unique_ptr<FtpTransfer> FtpTransfer::upload(const QUrl& destination, FtpLogin login, FtpSecurity security,
                                                 std::filesystem::path source)
{
    return make(true, destination, std::move(login), security, std::move(source));
}

std::unique_ptr<FtpTransfer> FtpTransfer::download(const QUrl& source, FtpLogin login, FtpSecurity security,
                                                   std::filesystem::path destination)
{
    return make(false, source, std::move(login), security, std::move(destination));
}

std::unique_ptr<FtpTransfer> FtpTransfer::make(bool upload, const QUrl& url, FtpLogin login, FtpSecurity security,
                                               std::filesystem::path file)
{
    // Built with new because the constructor is private to make.
    std::unique_ptr<FtpTransfer> transfer(new FtpTransfer);
    // driver_ is always set here, which the forwarding methods below rely on; nothing runs until
    // start.
    transfer->driver_ = std::make_unique<Driver>(upload ? Driver::Direction::Upload : Driver::Direction::Download, url, std::move(login),
                                                 security, std::move(file));
    return transfer;
}

void FtpTransfer::setProgressHandler(ProgressHandler handler)
{
    driver_->setProgress(std::move(handler));
}

void FtpTransfer::start(DoneHandler done)
{
    driver_->start(std::move(done));
}

bool FtpTransfer::isRunning() const
{
    return driver_->running();
}

} // namespace kit::net

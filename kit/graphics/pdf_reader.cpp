#include "kit/graphics/pdf_reader.h"

#include "kit/foundation/clock.h"
#include "kit/foundation/log.h"
#include "kit/foundation/paths.h"
#include "kit/graphics/pdf_reader_protocol.h"

#include <QPointer>
#include <QProcess>

#include <csignal>

#include <sys/prctl.h>

namespace kit {

namespace {
// How often the time limit is looked at.
constexpr double kLimitCheckInterval = 0.25;
// How long the main thread may wait to collect a helper it has killed (it dies at once, unless the
// system itself is stuck).
constexpr int kCollectMs = 5000;
} // namespace

QString PdfReader::helperProgram()
{
    const QString named = qEnvironmentVariable("INKWRIGHT_PDF_READER");
    if (!named.isEmpty())
        return named;
    return QString::fromStdString(kit::paths::besideProgram("inkwright-pdf-reader").string());
}

PdfReader::PdfReader(Limits limits, QObject* parent)
    : QObject(parent), limits_(limits), timers_(std::make_unique<Timers>())
{
}

PdfReader::~PdfReader()
{
    endHelper();
}

void PdfReader::open(const std::filesystem::path& path)
{
    if (step_ != Step::Idle || process_)
        return;
    frames_ = std::make_unique<pdf_reader_protocol::FrameReader>(limits_.measuredPages);
    process_ = std::make_unique<QProcess>();
    // Its complaints join the application's own on standard error.
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Should the application end without ending the helper (a crash, a kill), the system ends it.
    process_->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    connect(process_.get(), &QProcess::readyReadStandardOutput, this, &PdfReader::readOutput);
    connect(process_.get(), &QProcess::finished, this, &PdfReader::helperEnded);
    // Queued: a helper that cannot be started is told from the event loop, never inside open().
    connect(
        process_.get(), &QProcess::errorOccurred, this,
        [this](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart && (step_ == Step::Opening || step_ == Step::Drawing)) {
                log(QStringLiteral("PDF reader: %1 could not be started: %2")
                        .arg(helperProgram(), process_ ? process_->errorString() : QString()));
                fail(Failure::NotInstalled);
            }
        },
        Qt::QueuedConnection);
    beginStep(Step::Opening, limits_.openSeconds);
    process_->start(helperProgram(),
                    {QString::number(std::max(limits_.measuredPages, 0)), QString::fromStdString(path.string())});
}

void PdfReader::drawPagePicture(int index)
{
    if (step_ != Step::Idle || !process_)
        return;
    drawing_ = index;
    beginStep(Step::Drawing, limits_.pageSeconds);
    if (process_->state() != QProcess::Running) {
        fail(Failure::Stopped);
        return;
    }
    process_->write(pdf_reader_protocol::encodeRequest(index));
}

void PdfReader::stop()
{
    step_ = Step::Over;
    endHelper();
}

bool PdfReader::isRunning() const
{
    return process_ && process_->state() != QProcess::NotRunning;
}

qint64 PdfReader::helperProcessId() const
{
    return isRunning() ? process_->processId() : 0;
}

void PdfReader::beginStep(Step step, double limitSeconds)
{
    step_ = step;
    stepLimit_ = limitSeconds;
    stepTime_.start();
    timers_->cancelAll();
    timers_->every(kLimitCheckInterval, [this] { checkLimit(); });
}

void PdfReader::checkLimit()
{
    if (step_ != Step::Opening && step_ != Step::Drawing) {
        timers_->cancelAll();
        return;
    }
    if (double(stepTime_.elapsed()) < stepLimit_ * 1000)
        return;
    log(QStringLiteral("PDF reader: no answer within %1 s; the reader is ended").arg(stepLimit_));
    fail(Failure::TimedOut);
}

void PdfReader::readOutput()
{
    if (!process_ || !frames_)
        return;
    const QByteArray output = process_->readAllStandardOutput();
    answered_ = answered_ || !output.isEmpty();
    frames_->append(output);
    while (step_ == Step::Opening || step_ == Step::Drawing) {
        const auto frame = frames_->next();
        if (!frame) {
            if (frames_->broken()) {
                log(QStringLiteral("PDF reader: the reader answered something that is no answer"));
                fail(Failure::Stopped);
            }
            return;
        }
        if (step_ == Step::Opening && frame->opened) {
            timers_->cancelAll();
            step_ = Step::Idle;
            // The numbers of PdfDocument::OpenError.
            const int error = frame->opened->openError;
            if (error != 0) {
                fail(error == 1 ? Failure::NotFound : error == 3 ? Failure::Encrypted : Failure::NotAPdf);
                return;
            }
            pageCount_ = frame->opened->pageCount;
            sizes_ = std::move(frame->opened->sizes);
            QMetaObject::invokeMethod(this, [this] { emit opened(); }, Qt::QueuedConnection);
        } else if (step_ == Step::Drawing && frame->picture && frame->picture->index == drawing_) {
            timers_->cancelAll();
            step_ = Step::Idle;
            QMetaObject::invokeMethod(
                this, [this, index = drawing_, picture = std::move(frame->picture->picture)] {
                    emit pictureDrawn(index, picture);
                },
                Qt::QueuedConnection);
        } else {
            log(QStringLiteral("PDF reader: the reader answered out of turn"));
            fail(Failure::Stopped);
            return;
        }
    }
}

void PdfReader::helperEnded()
{
    // Whatever it wrote before it went is taken first.
    readOutput();
    if (step_ == Step::Opening || step_ == Step::Drawing) {
        const bool crashed = process_ && process_->exitStatus() == QProcess::CrashExit;
        const int status = process_ ? process_->exitCode() : -1;
        log(QStringLiteral("PDF reader: %1 ended (%2, status %3) without answering")
                .arg(helperProgram(), crashed ? QStringLiteral("crashed") : QStringLiteral("exited"))
                .arg(status));
        // Ended by the system's loader or by its own refusal to run: it never looked at the file.
        const bool couldNotRun = !crashed && status != 0 && !answered_;
        fail(couldNotRun ? Failure::NotInstalled : Failure::Stopped);
    }
}

void PdfReader::fail(Failure failure)
{
    step_ = Step::Over;
    endHelper();
    QMetaObject::invokeMethod(this, [this, failure] { emit failed(failure); }, Qt::QueuedConnection);
}

void PdfReader::endHelper()
{
    timers_->cancelAll();
    if (!process_)
        return;
    process_->disconnect(this);
    if (process_->state() != QProcess::NotRunning) {
        process_->kill();
        if (!process_->waitForFinished(kCollectMs))
            log(QStringLiteral("PDF reader: the ended reader could not be collected"));
    }
    // Not deleted here: this may run inside one of its own signals. It goes with the reader.
}

} // namespace kit

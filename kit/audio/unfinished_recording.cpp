#include "kit/audio/unfinished_recording.h"

#include "kit/audio/audio_file.h"
#include "kit/foundation/clock.h"
#include "kit/foundation/log.h"
#include "kit/foundation/paths.h"

#include <QByteArray>
#include <QString>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <set>
#include <utility>

namespace kit::audio {

namespace fs = std::filesystem;

namespace {

constexpr std::array<char, 8> kMagic{'I', 'W', 'R', 'E', 'C', '1', '\n', '\0'};
constexpr const char* kRawExtension = ".rawrec";
constexpr const char* kRecordingExtension = ".m4a";
constexpr std::size_t kMaxPathBytes = 4096;
// Frames converted at a time: memory stays small whatever the length of the recording.
constexpr std::int64_t kConvertFrames = 1 << 15;
// "<name> 2.m4a" ... : past this many taken names something else is wrong.
constexpr int kMaxNameTries = 1000;

std::mutex& folderMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Raw files of recordings running in this process: never recovered under them.
std::set<fs::path>& activeRaws()
{
    static std::set<fs::path> raws;
    return raws;
}

// Names of recordings being made or recovered in this process, taken before their files exist.
std::multiset<fs::path>& takenNames()
{
    static std::multiset<fs::path> names;
    return names;
}

fs::path& folderSetting()
{
    static fs::path folder;
    return folder;
}

fs::path nameKey(const fs::path& file)
{
    std::error_code ec;
    return fs::absolute(file, ec).lexically_normal();
}

void takeName(const fs::path& key)
{
    std::lock_guard lock(folderMutex());
    takenNames().insert(key);
}

void releaseName(const fs::path& key)
{
    std::lock_guard lock(folderMutex());
    if (const auto it = takenNames().find(key); it != takenNames().end())
        takenNames().erase(it);
}

bool nameIsReserved(const fs::path& file)
{
    std::lock_guard lock(folderMutex());
    return takenNames().contains(nameKey(file));
}

// Holds a name taken for as long as it lives.
class NameHold {
public:
    NameHold() = default;
    explicit NameHold(fs::path key) : key_(std::move(key)) { takeName(key_); }
    NameHold(NameHold&& other) noexcept : key_(std::exchange(other.key_, {})) {}
    NameHold& operator=(NameHold&& other) noexcept
    {
        if (this != &other) {
            release();
            key_ = std::exchange(other.key_, {});
        }
        return *this;
    }
    ~NameHold() { release(); }

private:
    void release()
    {
        if (!key_.empty())
            releaseName(key_);
        key_.clear();
    }
    fs::path key_;
};

void putLe(QByteArray& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xff));
}

std::uint32_t getLe(const unsigned char* in, int bytes)
{
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= std::uint32_t(in[i]) << (8 * i);
    return value;
}

bool writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

struct RawHeader {
    fs::path destination;
    int rate = 0;
    int channels = 0;
};

// Reads the header of the raw file in, leaving in at the first sample.
std::optional<RawHeader> readHeader(std::FILE* in)
{
    unsigned char fixed[8 + 4 + 2 + 2];
    if (std::fread(fixed, 1, sizeof fixed, in) != sizeof fixed || std::memcmp(fixed, kMagic.data(), 8) != 0)
        return std::nullopt;
    RawHeader header;
    header.rate = int(getLe(fixed + 8, 4));
    header.channels = int(getLe(fixed + 12, 2));
    const std::size_t pathBytes = getLe(fixed + 14, 2);
    if (pathBytes == 0 || pathBytes > kMaxPathBytes)
        return std::nullopt;
    std::vector<char> path(pathBytes);
    if (std::fread(path.data(), 1, pathBytes, in) != pathBytes)
        return std::nullopt;
    const std::string text(path.data(), pathBytes);
    if (text.find('\0') != std::string::npos)
        return std::nullopt;
    header.destination = fs::path(text);
    RecordSettings settings;
    settings.sampleRate = header.rate;
    settings.channels = header.channels;
    if (checkRecordSettings(settings) || !header.destination.is_absolute() || header.destination.filename().empty())
        return std::nullopt;
    return header;
}

std::optional<RawHeader> readHeaderOf(const fs::path& raw)
{
    std::FILE* in = std::fopen(raw.c_str(), "rb");
    if (!in)
        return std::nullopt;
    auto header = readHeader(in);
    std::fclose(in);
    return header;
}

// The n-th name a recording wanting `wanted` may take: wanted itself, then "<name> 2.m4a", ...
fs::path nthName(const fs::path& wanted, int n)
{
    if (n == 1)
        return wanted;
    return wanted.parent_path() / (wanted.stem().string() + " " + std::to_string(n) + wanted.extension().string());
}

// Renames from to to unless something is at to: 0, or the errno (EEXIST for a taken name, EXDEV
// across file systems).
int renameWithoutReplacing(const fs::path& from, const fs::path& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    const int err = errno;
    if (err != EINVAL && err != ENOSYS)
        return err;
    // A file system without the exclusive rename: a hard link refuses a taken name just as well.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return 0;
    }
    const int linkErr = errno;
    if (linkErr != EPERM && linkErr != EOPNOTSUPP)
        return linkErr;
    // Nor hard links (a FAT drive): look, then rename; only another program can slip in between.
    std::error_code ec;
    if (fs::exists(fs::symlink_status(to, ec)))
        return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Copies from to a new file at to (removing a leftover of an earlier try first), through to the
// disk; false when that failed, and nothing stays at to.
bool copyWhole(const fs::path& from, const fs::path& to)
{
    std::error_code ec;
    fs::remove(to, ec);
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    bool ok = out >= 0;
    std::vector<char> buffer(1 << 16);
    while (ok) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            ok = false;
        if (n <= 0)
            break;
        ok = writeAll(out, buffer.data(), std::size_t(n));
    }
    ok = ok && ::fsync(out) == 0;
    ::close(in);
    if (out >= 0)
        ok = ::close(out) == 0 && ok;
    if (!ok && out >= 0)
        fs::remove(to, ec);
    return ok;
}

AudioError notPlaced()
{
    return fileError(error_code::kFolderNotWritable, QStringLiteral("The recording could not be put into its folder."));
}

// Puts the finished file made into wanted's folder under wanted's name, or the first free one after
// it when that is taken; never replaces anything there. Across file systems it is copied to a
// temporary name in that folder first (named after the raw file, so a later try takes its
// leftover away) and renamed from there, so the folder never shows half a recording under a
// recording's name. made is gone afterwards when this succeeds.
std::optional<AudioError> moveIntoPlace(const fs::path& made, const fs::path& wanted, const fs::path& raw)
{
    std::error_code ec;
    fs::path from = made;
    fs::path temporary;
    for (int n = 1; n <= kMaxNameTries; ++n) {
        const fs::path to = nthName(wanted, n);
        // wanted is this recording's own taken name; the others may be another's.
        if (n > 1 && nameIsReserved(to))
            continue;
        const int err = renameWithoutReplacing(from, to);
        if (err == 0) {
            if (from != made)
                fs::remove(made, ec);
            return std::nullopt;
        }
        if (err == EEXIST)
            continue;
        if (err == EXDEV && temporary.empty()) {
            temporary = wanted.parent_path() / ("." + raw.stem().string() + ".partial");
            if (!copyWhole(made, temporary))
                return notPlaced();
            from = temporary;
            --n; // the same name again, from the copy
            continue;
        }
        break;
    }
    if (!temporary.empty())
        fs::remove(temporary, ec);
    return notPlaced();
}

bool isPlainName(const fs::path& name)
{
    const std::string s = name.string();
    return !s.empty() && s != "." && s != ".." && s.find('/') == std::string::npos;
}

// Makes the recording of the raw file raw into destination's folder (destination, or a free name
// beside it), then removes raw. stop is looked at between chunks.
std::optional<AudioError> makeRecording(const fs::path& raw, const fs::path& destination, const std::atomic<bool>* stop)
{
    std::error_code ec;
    std::FILE* in = std::fopen(raw.c_str(), "rb");
    if (!in)
        return fileError(error_code::kFolderMissing, QStringLiteral("The unfinished recording cannot be read."));
    const std::optional<RawHeader> header = readHeader(in);
    if (!header) {
        std::fclose(in);
        return fileError(error_code::kNotARecording, QStringLiteral("Not an unfinished recording."));
    }
    RecordSettings settings;
    settings.sampleRate = header->rate;
    settings.channels = header->channels;
    // Made beside the raw file and moved into place whole: the recording's folder, which lists of
    // recordings show as it is, never holds a half-made file under a recording's name.
    fs::path making = raw;
    making.replace_extension(kRecordingExtension);
    AudioError error;
    auto writer = AudioFileWriter::create(making, settings, error);
    if (!writer) {
        std::fclose(in);
        return error;
    }
    std::vector<std::int16_t> chunk(std::size_t(kConvertFrames) * std::size_t(header->channels));
    std::optional<AudioError> failed;
    for (;;) {
        if (stop && stop->load()) {
            failed = fileError(error_code::kStopped, QStringLiteral("Making the recording was stopped."));
            break;
        }
        const std::size_t got = std::fread(chunk.data(), sizeof(std::int16_t), chunk.size(), in);
        if (got == 0)
            break;
        if ((failed = writer->write({chunk.data(), got})))
            break;
    }
    std::fclose(in);
    if (!failed)
        failed = writer->finish();
    writer.reset();
    if (!failed)
        failed = moveIntoPlace(making, destination, raw);
    if (failed) {
        // The raw file stays for another try; the half-made file would only mislead.
        fs::remove(making, ec);
        return failed;
    }
    fs::remove(raw, ec);
    return std::nullopt;
}

struct PendingRaw {
    fs::path raw;
    NameHold name; // its recording's name, taken until it is made
};

// The raw files waiting in the folder, with their recordings' names taken.
std::vector<PendingRaw> collectPending(const fs::path& documents)
{
    const fs::path folder = unfinishedRecordingsFolder();
    std::error_code ec;
    std::vector<fs::path> raws;
    {
        std::lock_guard lock(folderMutex());
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            if (it->path().extension() == kRawExtension && !activeRaws().contains(it->path()))
                raws.push_back(it->path());
    }
    std::vector<PendingRaw> pending;
    for (fs::path& raw : raws) {
        PendingRaw entry{std::move(raw), {}};
        if (const auto header = readHeaderOf(entry.raw); header && isInRecordingsFolder(header->destination, documents))
            entry.name = NameHold(nameKey(header->destination));
        pending.push_back(std::move(entry));
    }
    return pending;
}

int convertPending(std::vector<PendingRaw>& pending, const fs::path& documents, const std::atomic<bool>* stop)
{
    int made = 0;
    for (PendingRaw& entry : pending) {
        if (stop && stop->load())
            break;
        if (const auto failed = convertRawRecording(entry.raw, documents, stop)) {
            if (failed->code != error_code::kStopped)
                kit::log(QStringLiteral("Recording: an unfinished recording could not be recovered: %1").arg(failed->description));
        } else {
            ++made;
        }
        entry.name = NameHold();
    }
    if (made > 0)
        kit::log(QStringLiteral("Recording: %1 unfinished recording(s) recovered").arg(made));
    return made;
}

} // namespace

fs::path unfinishedRecordingsFolder()
{
    std::lock_guard lock(folderMutex());
    if (!folderSetting().empty())
        return folderSetting();
    return kit::paths::applicationSupport() / "Unfinished recordings";
}

void setUnfinishedRecordingsFolder(const fs::path& folder)
{
    std::lock_guard lock(folderMutex());
    folderSetting() = folder;
}

bool isRecordingNameTaken(const fs::path& file)
{
    std::error_code ec;
    if (fs::exists(fs::symlink_status(file, ec)))
        return true;
    return nameIsReserved(file);
}

std::unique_ptr<RawRecording> RawRecording::create(const fs::path& destination, int rate, int channels, AudioError& error)
{
    const fs::path folder = unfinishedRecordingsFolder();
    std::error_code ec;
    fs::create_directories(folder, ec);
    static std::atomic<int> counter{0};
    const auto stamp = std::chrono::system_clock::now().time_since_epoch() / std::chrono::milliseconds(1);
    const fs::path raw = folder
        / (std::to_string(stamp) + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + kRawExtension);
    const fs::path target = nameKey(destination);
    const std::string targetText = target.string();
    const int fd = ::open(raw.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 || targetText.size() > kMaxPathBytes) {
        if (fd >= 0) {
            ::close(fd);
            fs::remove(raw, ec);
        }
        error = fileError(error_code::kFolderNotWritable, QStringLiteral("The recording cannot be written."));
        return nullptr;
    }
    QByteArray header(kMagic.data(), int(kMagic.size()));
    putLe(header, std::uint32_t(rate), 4);
    putLe(header, std::uint32_t(channels), 2);
    putLe(header, std::uint32_t(targetText.size()), 2);
    header.append(targetText.data(), qsizetype(targetText.size()));
    if (!writeAll(fd, header.constData(), std::size_t(header.size()))) {
        ::close(fd);
        fs::remove(raw, ec);
        error = fileError(error_code::kWriteFailed, QStringLiteral("The disk is full: the recording cannot be written."));
        return nullptr;
    }
    std::unique_ptr<RawRecording> recording(new RawRecording);
    recording->raw_ = raw;
    recording->destination_ = target;
    recording->fd_ = fd;
    recording->rate_ = rate;
    recording->channels_ = channels;
    {
        std::lock_guard lock(folderMutex());
        activeRaws().insert(raw);
        takenNames().insert(target);
    }
    return recording;
}

RawRecording::~RawRecording()
{
    if (fd_ >= 0)
        ::close(fd_);
    std::lock_guard lock(folderMutex());
    activeRaws().erase(raw_);
    if (const auto it = takenNames().find(destination_); it != takenNames().end())
        takenNames().erase(it);
}

std::optional<AudioError> RawRecording::write(std::span<const std::int16_t> samples)
{
    if (failure_)
        return failure_;
    if (finished_ || fd_ < 0)
        return fileError(error_code::kNotPrepared, QStringLiteral("The recording is finished."));
    const std::size_t whole = samples.size() - samples.size() % std::size_t(channels_);
    if (whole == 0)
        return std::nullopt;
    // Little-endian samples, as the machine keeps them here.
    if (!writeAll(fd_, reinterpret_cast<const char*>(samples.data()), whole * sizeof(std::int16_t))) {
        failure_ = fileError(error_code::kWriteFailed, QStringLiteral("The disk is full: the recording stopped growing."));
        // What reached the file is kept; a partial frame at its end is dropped when it is read.
        return failure_;
    }
    frames_ += std::int64_t(whole) / channels_;
    return std::nullopt;
}

std::optional<AudioError> RawRecording::finish()
{
    if (finished_)
        return std::nullopt;
    finished_ = true;
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    std::error_code ec;
    if (!fs::is_directory(destination_.parent_path(), ec)) {
        fs::remove(raw_, ec);
        return fileError(error_code::kFolderMissing, QStringLiteral("The recording's folder is gone."));
    }
    return makeRecording(raw_, destination_, nullptr);
}

bool isInRecordingsFolder(const fs::path& destination, const fs::path& documents)
{
    if (!destination.is_absolute() || destination != destination.lexically_normal())
        return false;
    const fs::path name = destination.filename();
    if (!isPlainName(name) || name.extension() != kRecordingExtension)
        return false;
    const fs::path folder = destination.parent_path();
    if (!isPlainName(folder.filename()))
        return false;
    std::error_code ec;
    if (fs::is_symlink(folder, ec) || !fs::is_directory(folder, ec))
        return false;
    const fs::path home = fs::canonical(documents, ec);
    if (ec)
        return false;
    const fs::path above = fs::canonical(folder.parent_path(), ec);
    return !ec && above == home;
}

std::optional<AudioError> convertRawRecording(const fs::path& raw, const fs::path& documents, const std::atomic<bool>* stop)
{
    std::error_code ec;
    std::FILE* in = std::fopen(raw.c_str(), "rb");
    if (!in)
        return fileError(error_code::kFolderMissing, QStringLiteral("The unfinished recording cannot be read."));
    const std::optional<RawHeader> header = readHeader(in);
    std::fclose(in);
    const auto drop = [&](AudioError error) {
        fs::remove(raw, ec);
        fs::path making = raw; // what a conversion cut short left beside it
        fs::remove(making.replace_extension(kRecordingExtension), ec);
        return error;
    };
    if (!header)
        return drop(fileError(error_code::kNotARecording, QStringLiteral("Not an unfinished recording.")));
    if (!fs::is_directory(header->destination.parent_path(), ec))
        return drop(fileError(error_code::kFolderMissing, QStringLiteral("The recording's folder is gone.")));
    // The header is outside data: a recording is written into a notebook's recordings folder or
    // nowhere.
    if (!isInRecordingsFolder(header->destination, documents))
        return drop(fileError(error_code::kNotARecording, QStringLiteral("The unfinished recording names no recordings folder.")));
    const NameHold name(nameKey(header->destination));
    return makeRecording(raw, header->destination, stop);
}

bool hasUnfinishedRecordings()
{
    const fs::path folder = unfinishedRecordingsFolder();
    std::error_code ec;
    std::lock_guard lock(folderMutex());
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == kRawExtension && !activeRaws().contains(it->path()))
            return true;
    return false;
}

int recoverUnfinishedRecordings(const fs::path& documents, const std::atomic<bool>* stop)
{
    std::vector<PendingRaw> pending = collectPending(documents);
    return convertPending(pending, documents, stop);
}

// ---- RecordingRecovery ----------------------------------------------------------------------------

RecordingRecovery::RecordingRecovery()
{
    const fs::path documents = kit::paths::documents();
    // The names are taken here, before a recording can start and pick one of them.
    auto pending = std::make_shared<std::vector<PendingRaw>>(collectPending(documents));
    kit::Clock* clock = &kit::clock();
    thread_ = std::thread([this, pending, documents, clock, alive = std::weak_ptr<bool>(alive_)] {
        const int made = convertPending(*pending, documents, &stopping_);
        pending->clear();
        clock->postToMain([this, alive, made] {
            if (alive.lock())
                finished(made);
        });
    });
}

RecordingRecovery::~RecordingRecovery()
{
    stop();
}

void RecordingRecovery::whenFinished(std::function<void(int made)> fn)
{
    if (!alive_)
        return;
    if (!running_) {
        fn(made_);
        return;
    }
    waiting_.push_back(std::move(fn));
}

void RecordingRecovery::stop()
{
    stopping_ = true;
    alive_.reset();
    if (thread_.joinable())
        thread_.join();
    running_ = false;
    waiting_.clear();
}

void RecordingRecovery::finished(int made)
{
    if (thread_.joinable())
        thread_.join();
    running_ = false;
    made_ = made;
    const auto waiting = std::move(waiting_);
    waiting_.clear();
    for (const auto& fn : waiting)
        fn(made);
}

} // namespace kit::audio

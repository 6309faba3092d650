#include "kit/audio/unfinished_recording.h"

#include "kit/audio/audio_file.h"
#include "kit/foundation/log.h"
#include "kit/foundation/paths.h"

#include <QByteArray>
#include <QString>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

namespace kit::audio {

namespace fs = std::filesystem;

namespace {

constexpr std::array<char, 8> kMagic{'I', 'W', 'R', 'E', 'C', '1', '\n', '\0'};
constexpr const char* kRawExtension = ".rawrec";
constexpr std::size_t kMaxPathBytes = 4096;
// Frames converted at a time: memory stays small whatever the length of the recording.
constexpr std::int64_t kConvertFrames = 1 << 15;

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

fs::path& folderSetting()
{
    static fs::path folder;
    return folder;
}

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
    std::int64_t dataStart = 0;
};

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
    header.destination = fs::path(std::string(path.data(), pathBytes));
    header.dataStart = std::int64_t(sizeof fixed + pathBytes);
    RecordSettings settings;
    settings.sampleRate = header.rate;
    settings.channels = header.channels;
    if (checkRecordSettings(settings) || !header.destination.is_absolute() || header.destination.filename().empty())
        return std::nullopt;
    return header;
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

std::unique_ptr<RawRecording> RawRecording::create(const fs::path& destination, int rate, int channels, AudioError& error)
{
    const fs::path folder = unfinishedRecordingsFolder();
    std::error_code ec;
    fs::create_directories(folder, ec);
    static std::atomic<int> counter{0};
    const auto stamp = std::chrono::system_clock::now().time_since_epoch() / std::chrono::milliseconds(1);
    const fs::path raw = folder
        / (std::to_string(stamp) + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + kRawExtension);
    const std::string target = fs::absolute(destination, ec).string();
    const int fd = ::open(raw.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 || target.size() > kMaxPathBytes) {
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
    putLe(header, std::uint32_t(target.size()), 2);
    header.append(target.data(), qsizetype(target.size()));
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
    }
    return recording;
}

RawRecording::~RawRecording()
{
    if (fd_ >= 0)
        ::close(fd_);
    std::lock_guard lock(folderMutex());
    activeRaws().erase(raw_);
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
    return convertRawRecording(raw_);
}

namespace {
// Moves from to to (replacing it), also across file systems, where it is copied and then removed.
bool moveFile(const fs::path& from, const fs::path& to)
{
    std::error_code ec;
    fs::rename(from, to, ec);
    if (!ec)
        return true;
    if (!fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec))
        return false;
    fs::remove(from, ec);
    return true;
}
} // namespace

std::optional<AudioError> convertRawRecording(const fs::path& raw)
{
    std::error_code ec;
    std::FILE* in = std::fopen(raw.c_str(), "rb");
    if (!in)
        return fileError(error_code::kFolderMissing, QStringLiteral("The unfinished recording cannot be read."));
    const std::optional<RawHeader> header = readHeader(in);
    const auto drop = [&](AudioError error) {
        std::fclose(in);
        fs::remove(raw, ec);
        return error;
    };
    if (!header)
        return drop(fileError(error_code::kNotARecording, QStringLiteral("Not an unfinished recording.")));
    if (!fs::is_directory(header->destination.parent_path(), ec))
        return drop(fileError(error_code::kFolderMissing, QStringLiteral("The recording's folder is gone.")));

    // A readable file already under the name is someone's recording: it is kept and this one gets
    // a name of its own. An unreadable one is what an interrupted conversion left.
    fs::path destination = header->destination;
    AudioError unreadable;
    for (int n = 2; fs::exists(destination, ec) && AudioFileReader::open(destination, unreadable); ++n)
        destination = header->destination.parent_path()
            / (header->destination.stem().string() + " " + std::to_string(n) + header->destination.extension().string());

    RecordSettings settings;
    settings.sampleRate = header->rate;
    settings.channels = header->channels;
    // Made beside the raw file and moved into place whole: the recording's folder, which lists of
    // recordings show as it is, never holds a half-made file while this runs.
    fs::path making = raw;
    making.replace_extension(".m4a");
    AudioError error;
    auto writer = AudioFileWriter::create(making, settings, error);
    if (!writer) {
        std::fclose(in);
        return error;
    }
    std::vector<std::int16_t> chunk(std::size_t(kConvertFrames) * std::size_t(header->channels));
    std::optional<AudioError> failed;
    for (;;) {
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
    if (!failed && !moveFile(making, destination))
        failed = fileError(error_code::kFolderNotWritable,
                           QStringLiteral("The recording could not be put into its folder."));
    if (failed) {
        // The raw file stays for another try; the half-made file would only mislead.
        fs::remove(making, ec);
        return failed;
    }
    fs::remove(raw, ec);
    return std::nullopt;
}

int recoverUnfinishedRecordings()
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
    int made = 0;
    for (const fs::path& raw : raws) {
        if (const auto failed = convertRawRecording(raw))
            kit::log(QStringLiteral("Recording: an unfinished recording could not be recovered: %1").arg(failed->description));
        else
            ++made;
    }
    if (made > 0)
        kit::log(QStringLiteral("Recording: %1 unfinished recording(s) recovered").arg(made));
    return made;
}

} // namespace kit::audio

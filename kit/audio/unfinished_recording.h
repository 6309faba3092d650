#pragma once
// Recordings survive whatever ends them. While a recording runs, its sound goes as it comes into a
// raw file of its own (a short header naming the recording's file, its rate and channels, then the
// 16-bit samples), written straight through to the system with every chunk; the recording's .m4a
// is made from it when the recording stops. A recording cut off by a crash, a kill or a full disk
// leaves its raw file behind, and the next start turns it into the .m4a it was to become
// (RecordingRecovery, off the main thread).
//
// Raw files lie in unfinishedRecordingsFolder(), not beside the recordings, so no list of a
// notebook's recordings ever offers one that is still being made.
//
// Names. A recording's name is taken from the moment it starts, not only once its file is there:
// isRecordingNameTaken() counts every recording being made or recovered in this process, so a
// recording started while another's file is still being made never gets that one's name.
//
// Where the file goes. It is made beside the raw file and moved into place whole: renamed into
// the recordings folder, or, when the two lie on different file systems, copied to a temporary
// name inside the recordings folder and then renamed. It never replaces a file: when its name has
// been taken meanwhile it becomes "<name> 2.m4a", "<name> 3.m4a", ... A raw file left by an
// earlier run is outside data: its recording is made only when the header names a ".m4a" directly
// inside a notebook's recordings folder (a folder directly inside the Documents folder, reached
// without links); a raw file naming anywhere else is removed.
//
// Threading: the functions may be called from any thread; one RawRecording from one thread at a
// time; RecordingRecovery from the main thread.

#include "kit/audio/audio_error.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <thread>
#include <vector>

namespace kit::audio {

// Application Support/"Unfinished recordings" unless set (tests set their own; empty: back to
// that default).
std::filesystem::path unfinishedRecordingsFolder();
void setUnfinishedRecordingsFolder(const std::filesystem::path& folder);

// Whether a new recording may not be given the name file: something is there (a file, a folder,
// even a broken link), or a recording being made or recovered in this process is to become it.
bool isRecordingNameTaken(const std::filesystem::path& file);

class RawRecording {
public:
    // Creates a raw file in unfinishedRecordingsFolder() for the recording destination, whose name
    // is taken from now on (isRecordingNameTaken) until this object goes.
    static std::unique_ptr<RawRecording> create(const std::filesystem::path& destination, int rate, int channels,
                                                AudioError& error);
    // Closes the file (it stays; finish() or recovery turns it into the recording).
    ~RawRecording();
    RawRecording(const RawRecording&) = delete;
    RawRecording& operator=(const RawRecording&) = delete;

    // Appends interleaved samples; a failure (a full disk) is kept and answered again, and what was
    // written before it stays.
    std::optional<AudioError> write(std::span<const std::int16_t> samples);
    // Makes the recording's .m4a from everything written and removes the raw file. When that
    // fails the raw file stays for a later recovery.
    std::optional<AudioError> finish();

    std::int64_t framesWritten() const { return frames_; }
    int sampleRate() const { return rate_; }
    int channels() const { return channels_; }
    const std::filesystem::path& rawPath() const { return raw_; }

private:
    RawRecording() = default;

    std::filesystem::path raw_;
    std::filesystem::path destination_; // also the name taken while this object lives
    int fd_ = -1;
    int rate_ = 0;
    int channels_ = 0;
    std::int64_t frames_ = 0;
    bool finished_ = false;
    std::optional<AudioError> failure_;
};

// Whether a raw file's recording may be made at destination: a ".m4a" directly inside a folder
// that lies directly inside documents, with no ".." and no link on the way.
bool isInRecordingsFolder(const std::filesystem::path& destination, const std::filesystem::path& documents);

// Turns the raw file at raw, left by an earlier run, into the recording it names and removes it.
// A raw file that is not a raw recording at all, whose recording does not belong in a recordings
// folder of documents, or whose folder is gone (its notebook was deleted) is removed. stop (when
// given) is looked at between chunks: once set, the raw file stays as it was for the next start.
std::optional<AudioError> convertRawRecording(const std::filesystem::path& raw, const std::filesystem::path& documents,
                                              const std::atomic<bool>* stop = nullptr);

// Whether unfinishedRecordingsFolder() holds raw files of no recording running in this process: a
// glance at the folder, for deciding whether recovery is due at all.
bool hasUnfinishedRecordings();

// Converts every raw file left in unfinishedRecordingsFolder() (convertRawRecording); the number
// of recordings made. The names of all of them are taken (isRecordingNameTaken) until each is made.
int recoverUnfinishedRecordings(const std::filesystem::path& documents, const std::atomic<bool>* stop = nullptr);

// recoverUnfinishedRecordings() on a thread of its own: an hour of sound takes seconds to make.
class RecordingRecovery {
public:
    // Starts at once, for the application's Documents folder as it is now.
    RecordingRecovery();
    // stop().
    ~RecordingRecovery();
    RecordingRecovery(const RecordingRecovery&) = delete;
    RecordingRecovery& operator=(const RecordingRecovery&) = delete;

    // Runs fn on the main thread (through the kit clock) once every raw file has been tried, or at
    // once when that has happened already; never after stop().
    void whenFinished(std::function<void(int made)> fn);
    // Ends the work and waits for the thread: the recording being made when it is asked stays a
    // raw file for the next start, and nothing half-made is left in a recordings folder. No
    // function given to whenFinished runs afterwards. The hook for whatever stops the
    // application's workers before it goes; calling it again does nothing.
    void stop();
    // Main thread: until the finish has been told, or stop().
    bool isRunning() const { return running_; }

private:
    void finished(int made);

    std::atomic<bool> stopping_{false};
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::vector<std::function<void(int)>> waiting_;
    std::thread thread_;
    bool running_ = true;
    int made_ = 0;
};

} // namespace kit::audio

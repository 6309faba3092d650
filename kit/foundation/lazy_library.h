#pragma once
// A library opened on first use rather than linked: linked in, a large library and the many it
// pulls in would be mapped and relocated at every launch, before the first window shows, for work
// most sessions never do. LazyLibrary<Table> holds the table of such a library's functions for the
// process: loaded on the first call, once, from any thread, a failure logged once, and tests may
// load another library in its place. Its owner gives only how the library is named and how a table
// is filled from it, with any step the library needs once loaded:
//
//     QString load(CurlLibrary& table, const QString& name) // opens name, resolves, initialises
//     QString libraryName() { return QStringLiteral("libcurl.so.4"); }
//     constinit kit::LazyLibrary<CurlLibrary> library(load, libraryName, "libcurl could not be loaded: %1");
//     const CurlLibrary* curlLibrary(QString* error) { return library.table(error); }
//
// What a load opened for a table it filled stays open for the life of the process: the table points
// into it.

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace kit {

// Opens the library called name (a file's path, or a name the dynamic loader searches for), binding
// every symbol now and keeping them to that library. Null when it cannot be opened; then error says
// why.
void* openLibrary(const QString& name, QString& error);

// Closes a library openLibrary() opened, for a table that could not be filled.
void closeLibrary(void* handle);

// Opens the library called name and hands it to resolve, which points a table's functions into it
// (resolveFunction()). Returns why the library could not be opened or resolve failed, closing it
// again, or an empty text when it is open and resolved.
QString openLibrary(const QString& name, const std::function<void(void* library, QString& error)>& resolve);

// The symbol called name in handle, or null when there is none; then error, when still empty, says
// why, so that after several look-ups it tells the first that failed.
void* librarySymbol(void* handle, const char* name, QString& error);

// Points function at the function called name in handle, or at null (see librarySymbol()).
template <typename Function>
void resolveFunction(void* handle, const char* name, Function*& function, QString& error)
{
    function = reinterpret_cast<Function*>(librarySymbol(handle, name, error));
}

namespace detail {
void logLibraryFailure(const char* failure, const QString& why);
}

template <typename Table>
class LazyLibrary {
public:
    // Fills table from the library called name and takes any step the library needs once loaded;
    // returns why it could not, or an empty text. It closes what it opened for a table it could not
    // fill, unless closing is not safe.
    using Load = QString (*)(Table& table, const QString& name);
    // The name of the process's own library, asked for on the first load.
    using ProcessName = QString (*)();

    // failure is logged, with %1 replaced by why, each time a load fails.
    constexpr LazyLibrary(Load load, ProcessName processName, const char* failure)
        : load_(load), processName_(processName), failure_(failure)
    {
    }
    LazyLibrary(const LazyLibrary&) = delete;
    LazyLibrary& operator=(const LazyLibrary&) = delete;

    // The loaded table, or null when the library could not be loaded; then error (when given) says
    // why. Loads on the first call, once for the process, from any thread.
    const Table* table(QString* error = nullptr)
    {
        const Loaded* loaded = substitute_.load(std::memory_order_acquire);
        if (!loaded)
            loaded = &processLoad();
        if (!loaded->complete) {
            if (error)
                *error = loaded->error;
            return nullptr;
        }
        return &loaded->functions;
    }

    // Tests: the library called name is loaded now and takes the place of the process's own; an
    // empty name goes back to the process's own.
    void setNameForTests(const QString& name)
    {
        if (name.isEmpty()) {
            substitute_.store(nullptr, std::memory_order_release);
            return;
        }
        std::lock_guard lock(keptGuard_);
        auto loaded = std::make_unique<Loaded>();
        load(*loaded, name);
        substitute_.store(kept_.emplace_back(std::move(loaded)).get(), std::memory_order_release);
    }

private:
    struct Loaded {
        Table functions;
        bool complete = false;
        QString error;
    };

    void load(Loaded& loaded, const QString& name) const
    {
        loaded.error = load_(loaded.functions, name);
        loaded.complete = loaded.error.isEmpty();
        if (!loaded.complete) {
            loaded.functions = {};
            detail::logLibraryFailure(failure_, loaded.error);
        }
    }

    const Loaded& processLoad()
    {
        std::call_once(processOnce_, [this] { load(processLoaded_, processName_()); });
        return processLoaded_;
    }

    const Load load_;
    const ProcessName processName_;
    const char* const failure_;

    std::once_flag processOnce_;
    Loaded processLoaded_;
    // Set only by tests; it takes the place of the process's own load.
    std::atomic<const Loaded*> substitute_{nullptr};
    // Every table a test loaded, kept and never freed: one handed out earlier may still be read on
    // another thread (a running transfer, a recording) after the next has taken its place.
    std::mutex keptGuard_;
    std::vector<std::unique_ptr<Loaded>> kept_;
};

} // namespace kit

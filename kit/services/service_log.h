#pragma once
// The local record of the service clients: one line per event, appended to a file in the
// application's data folder ("services.log"). Nothing leaves the machine. Keys and secrets are
// never written here.
//
// Line form: <UTC time, ISO 8601>\t<client>\t<event>\t<detail>

#include <QString>

#include <filesystem>

namespace kit::services {

class ServiceLog {
public:
    // The log of the running application (kit::paths::applicationSupport() / "services.log").
    static ServiceLog& standard();

    explicit ServiceLog(std::filesystem::path file);

    const std::filesystem::path& file() const { return file_; }
    // Appends one line; tabs and line breaks inside the fields become spaces. Returns false when
    // the file could not be written (the event is then only lost, never an error for the caller).
    bool record(const QString& client, const QString& event, const QString& detail = {});

private:
    std::filesystem::path file_;
};

} // namespace kit::services

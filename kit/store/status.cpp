/*
 * Turns a Status into a one-line log text: the code's name, followed by ": " and the message when
 * there is one.
 */
#include "kit/store/status.h"

namespace kit::store {

QString describe(const Status& status)
{
    // Stays "Error" for a code value the switch does not list.
    const char* name = "Error";
    switch (status.code) {
    case Status::Code::Ok: name = "Ok"; break;
    case Status::Code::NotOpen: name = "NotOpen"; break;
    case Status::Code::UnknownEntity: name = "UnknownEntity"; break;
    case Status::Code::UnknownAttribute: name = "UnknownAttribute"; break;
    case Status::Code::InvalidPredicate: name = "InvalidPredicate"; break;
    case Status::Code::Busy: name = "Busy"; break;
    case Status::Code::Io: name = "Io"; break;
    case Status::Code::ReadOnly: name = "ReadOnly"; break;
    case Status::Code::Full: name = "Full"; break;
    case Status::Code::Corrupt: name = "Corrupt"; break;
    case Status::Code::NotAStore: name = "NotAStore"; break;
    case Status::Code::NotAFile: name = "NotAFile"; break;
    case Status::Code::Invalid: name = "Invalid"; break;
    case Status::Code::Error: name = "Error"; break;
    }
    // Io with message "disk I/O error" gives "Io: disk I/O error"; with an empty message, just
    // "Io".
    if (status.message.isEmpty())
        return QString::fromLatin1(name);
    return QStringLiteral("%1: %2").arg(QLatin1String(name), status.message);
}

} // namespace kit::store

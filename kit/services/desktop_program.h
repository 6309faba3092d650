#pragma once
// Running one of the desktop's helper programs (xdg-email, xdg-open) and learning how it ended. The
// arguments go to the program as a list, never through a shell, so no text in them is ever read as
// a command. The helpers start the user's application and end with a status that says whether it
// took what it was handed; that status is what the caller is told.

#include <QString>
#include <QStringList>

#include <functional>

namespace kit::services {

// Runs program with arguments and tells finished, later, whether it ran and ended with exit status
// 0. Tests put their own in place of runDesktopProgram.
using ProgramLauncher = std::function<void(const QString& program, const QStringList& arguments,
                                           std::function<void(bool succeeded)> finished)>;

// Starts program (a full path) without waiting for it; finished runs once, on the main thread, when
// it has ended or could not be started. The process belongs to the application object, so it
// outlives whoever asked; a program still running when the application ends is ended with it.
void runDesktopProgram(const QString& program, const QStringList& arguments, std::function<void(bool succeeded)> finished);

} // namespace kit::services

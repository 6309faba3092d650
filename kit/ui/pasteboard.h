#pragma once
// Pasteboards over the desktop clipboard. The general pasteboard is the clipboard itself; a named
// pasteboard is the clipboard seen through one data type (its data under that type, used as the
// clipboard's MIME type), which is how another program hands over data by name.
//
// Change count: the number of clipboard changes this process has seen. The change notification
// (kPasteboardChangedNotification) is posted for changes this process makes and for changes seen
// while the application has the focus, never for changes that another program makes while it has
// the focus: those show only as a moved change count when the application comes back.

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace kit {

inline constexpr const char* kPasteboardChangedNotification = "kit.pasteboardChanged";

class Pasteboard {
public:
    virtual ~Pasteboard() = default;

    // The clipboard-backed general pasteboard of the process.
    static Pasteboard& general();
    // The pasteboard called name with data type dataType, when the clipboard holds data of that
    // type now; null otherwise (it is never created by asking).
    static std::unique_ptr<Pasteboard> named(const QString& name, const QString& dataType);

    // The text on the pasteboard; no value when it holds no text.
    virtual std::optional<QString> string() const = 0;
    // Replaces everything on the pasteboard (text, HTML, pictures...) by text.
    virtual void setString(const QString& text) = 0;
    // Whether it holds more than plain text (HTML, a picture).
    virtual bool hasRichContent() const = 0;
    virtual int changeCount() const = 0;
    // The data under type; empty when there is none.
    virtual QByteArray dataForType(const QString& type) const = 0;
};

} // namespace kit

/*
 * Wraps the application's QClipboard as the process-wide general pasteboard and hands out named
 * pasteboards whose every call goes to that general one. Each read asks the clipboard for its
 * current QMimeData, so nothing is cached between calls. The clipboard pasteboard counts every
 * dataChanged signal it gets and posts kPasteboardChangedNotification only for changes made
 * through its own setString or seen while the application is active. Pasteboard::named returns a
 * pasteboard only while the clipboard already holds data of the requested format.
 */
#include "kit/ui/pasteboard.h"

#include "kit/foundation/notification_center.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace kit {

namespace {

class ClipboardPasteboard final : public Pasteboard {
public:
    ClipboardPasteboard()
    {
        // Without a QGuiApplication there is no clipboard to listen to, so the change count then
        // stays at 0.
        if (QClipboard* cb = clipboard())
            QObject::connect(cb, &QClipboard::dataChanged, [this] { changed(); });
    }

    std::optional<QString> string() const override
    {
        const QMimeData* data = mime();
        // HTML-only or image-only data has no text and gives no value here.
        if (!data || !data->hasText())
            return std::nullopt;
        return data->text();
    }

    void setString(const QString& text) override
    {
        if (QClipboard* cb = clipboard()) {
            // The flag is set around the write so that a dataChanged arriving during setMimeData
            // still posts the notification while the application is inactive.
            writing_ = true;
            // The clipboard takes ownership of the QMimeData made here.
            cb->setMimeData(makeText(text));
            writing_ = false;
        }
    }

    bool hasRichContent() const override
    {
        const QMimeData* data = mime();
        return data && (data->hasHtml() || data->hasImage());
    }

    int changeCount() const override { return count_; }

    QByteArray dataForType(const QString& type) const override
    {
        const QMimeData* data = mime();
        return data ? data->data(type) : QByteArray();
    }

private:
    // QGuiApplication::clipboard needs a running application instance, so every clipboard access
    // goes through this null check.
    static QClipboard* clipboard() { return QGuiApplication::instance() ? QGuiApplication::clipboard() : nullptr; }
    static const QMimeData* mime()
    {
        QClipboard* cb = clipboard();
        return cb ? cb->mimeData() : nullptr;
    }
    static QMimeData* makeText(const QString& text)
    {
        auto* data = new QMimeData;
        data->setText(text);
        return data;
    }

    void changed()
    {
        // Counted whether or not the notification is posted, so a change made while inactive still
        // shows as a moved count.
        ++count_;
        if (writing_ || QGuiApplication::applicationState() == Qt::ApplicationActive)
            kit::postNotification(kPasteboardChangedNotification);
    }

    int count_ = 0;
    bool writing_ = false;
};

class NamedPasteboard final : public Pasteboard {
public:
    explicit NamedPasteboard(QString type) : type_(std::move(type)) {}

    std::optional<QString> string() const override { return general().string(); }
    void setString(const QString& text) override { general().setString(text); }
    bool hasRichContent() const override { return general().hasRichContent(); }
    int changeCount() const override { return general().changeCount(); }
    QByteArray dataForType(const QString& type) const override { return general().dataForType(type); }

private:
    QString type_;
};

} // namespace

// Built on the first call, so the dataChanged connection is made then and needs the application to
// exist by that time.
Pasteboard& Pasteboard::general()
{
    static ClipboardPasteboard pasteboard;
    return pasteboard;
}

std::unique_ptr<Pasteboard> Pasteboard::named(const QString& name, const QString& dataType)
{
    (void)name; // the desktop has one clipboard: the data type tells the handed-over data apart
    const QClipboard* cb = QGuiApplication::instance() ? QGuiApplication::clipboard() : nullptr;
    const QMimeData* data = cb ? cb->mimeData() : nullptr;
    // When the clipboard holds nothing of dataType, or there is no application, the result is
    // null.
    if (!data || !data->hasFormat(dataType))
        return nullptr;
    return std::make_unique<NamedPasteboard>(dataType);
}

} // namespace kit

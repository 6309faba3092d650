/*
 * Implements the tweet sheet and keepTweet. keepTweet encodes the picture to PNG in memory, then
 * writes it and the text as a pair of files under the first free name. The view controller builds
 * its editor and preview only in loadView. Until then, text() and setText() work on initialText_,
 * and afterwards on the editor. send() and cancel() both end through finish(), which runs the Done
 * callback at most once.
 */
#include "kit/services/tweet_sheet.h"

#include "kit/foundation/paths.h"
#include "kit/ui/button.h"
#include "kit/ui/image_view.h"
#include "kit/ui/label.h"
#include "kit/ui/strings.h"
#include "kit/ui/view.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QSaveFile>

#include <system_error>

namespace kit::services {

namespace fs = std::filesystem;

namespace {

// QSaveFile writes to a temporary file and replaces the target only on commit, so a short write
// leaves no partial file at path.
bool writeWhole(const fs::path& path, const QByteArray& bytes)
{
    QSaveFile file(QString::fromStdString(path.string()));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return file.write(bytes) == bytes.size() && file.commit();
}

QFont arial(int points)
{
    QFont font(QStringLiteral("ArialMT"));
    font.setPointSize(points);
    return font;
}

} // namespace

std::optional<KeptTweet> keepTweet(const QImage& picture, const QString& text, const fs::path& folder,
                                   const QDateTime& when)
{
    QByteArray png;
    QBuffer buffer(&png);
    // The picture is encoded before any file is touched, so a null or unencodable picture leaves
    // the folder unchanged.
    if (picture.isNull() || !buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG"))
        return std::nullopt;
    if (!kit::paths::ensureDirectory(folder))
        return std::nullopt;

    const QString stem = QStringLiteral("Note ") + when.toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
    KeptTweet kept;
    std::error_code error;
    // Takes the first free number. With "Note 2024-01-01 10-00-00.png" present, n = 2 gives "Note
    // 2024-01-01 10-00-00 2.png" and ".txt". A name counts as taken when either of its two files
    // exists. An error from exists counts as absent.
    for (int n = 1;; ++n) {
        const QString name = n == 1 ? stem : QStringLiteral("%1 %2").arg(stem).arg(n);
        kept.picture = folder / (name + QStringLiteral(".png")).toStdString();
        kept.text = folder / (name + QStringLiteral(".txt")).toStdString();
        if (!fs::exists(kept.picture, error) && !fs::exists(kept.text, error))
            break;
    }
    if (!writeWhole(kept.picture, png))
        return std::nullopt;
    // The picture is removed again when the text cannot be written, so no lone PNG remains.
    if (!writeWhole(kept.text, text.toUtf8())) {
        fs::remove(kept.picture, error);
        return std::nullopt;
    }
    return kept;
}

bool TweetComposeViewController::canSendTweet()
{
    // The folder is made here when missing, so asking has that effect on disk.
    const fs::path documents = kit::paths::documents();
    if (!kit::paths::ensureDirectory(documents))
        return false;
    const QFileInfo info(QString::fromStdString(documents.string()));
    return info.isDir() && info.isWritable();
}

TweetComposeViewController::TweetComposeViewController(QImage picture, QString initialText, Done done,
                                                       fs::path folder, QObject* parent)
    : kit::ui::ViewController(parent)
    , picture_(std::move(picture))
    , initialText_(std::move(initialText))
    , done_(std::move(done))
    , folder_(folder.empty() ? kit::paths::documents() : std::move(folder))
{
}

TweetComposeViewController::~TweetComposeViewController() = default;

QString TweetComposeViewController::text() const
{
    return editor_ ? editor_->toPlainText() : initialText_;
}

void TweetComposeViewController::setText(const QString& text)
{
    if (editor_)
        editor_->setPlainText(text);
    else
        initialText_ = text;
}

void TweetComposeViewController::loadView()
{
    // A plain light sheet in the platform's manner, 540 x 620: title, text, picture, two buttons.
    auto* root = new kit::ui::View(QRectF(0, 0, 540, 620));
    root->setBackgroundColor(QColor(240, 240, 240));

    auto* title = new kit::ui::Label(QRectF(20, 15, 500, 30), kit::localized(QStringLiteral("TweetSheetTitle")), root);
    title->setTextFont(arial(18));
    title->setTextAlignment(Qt::AlignHCenter);

    auto* cancelButton = new kit::ui::Button(kit::ui::Button::Type::RoundedRect, QRectF(20, 15, 90, 30), root);
    cancelButton->setObjectName(QStringLiteral("tweetCancel"));
    cancelButton->setTitle(kit::localized(QStringLiteral("TweetCancel")));
    cancelButton->setAction([this] { cancel(); });

    auto* sendButton = new kit::ui::Button(kit::ui::Button::Type::RoundedRect, QRectF(430, 15, 90, 30), root);
    sendButton->setObjectName(QStringLiteral("tweetSend"));
    sendButton->setTitle(kit::localized(QStringLiteral("TweetSend")));
    sendButton->setAction([this] { send(); });

    editor_ = new QPlainTextEdit(root);
    editor_->setObjectName(QStringLiteral("tweetText"));
    editor_->setFont(arial(16));
    editor_->setPlainText(initialText_);
    kit::ui::setFrame(editor_, QRectF(20, 60, 500, 110));

    // The picture as large as fits below the text, same shape.
    const QRectF area(20, 185, 500, 415);
    QRectF pictureFrame = area;
    if (!picture_.isNull()) {
        // Example: a 1000 x 500 picture in the 500 x 415 area scales to 500 x 250, centred at
        // (270, 392.5), so it spans y 267.5 to 517.5. A null picture keeps the whole area.
        const QSizeF size = QSizeF(picture_.size()).scaled(area.size(), Qt::KeepAspectRatio);
        pictureFrame = QRectF(area.center() - QPointF(size.width() / 2, size.height() / 2), size);
    }
    auto* preview = new kit::ui::ImageView(kit::ui::Image(picture_), root);
    kit::ui::setFrame(preview, pictureFrame);
    setView(root);
}

void TweetComposeViewController::send()
{
    if (finished_)
        return;
    // A failed send also ends the sheet through finish, so it cannot be tried again; kept_ then
    // stays empty.
    kept_ = keepTweet(picture_, text(), folder_, QDateTime::currentDateTime());
    finish(kept_ ? TweetResult::Done : TweetResult::Failed);
}

void TweetComposeViewController::cancel()
{
    finish(TweetResult::Cancelled);
}

void TweetComposeViewController::finish(TweetResult result)
{
    if (finished_)
        return;
    // Set before done_ runs, so a callback that calls send or cancel again returns at once.
    finished_ = true;
    if (done_)
        done_(result);
}

} // namespace kit::services

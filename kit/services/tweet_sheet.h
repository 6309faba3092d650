#pragma once
// The tweet sheet: a picture and a short text the user can edit before sending. Nothing leaves the
// machine: sending keeps the picture (PNG) and the text (UTF-8) side by side in the Documents
// folder, which the desktop reaches, from where the user posts them with the program of their
// choice. Files already there are never replaced: a name in use gets a number.
//
// The sheet reports once how it ended (sent, cancelled or failed to keep the files); the screen
// that presented it closes it.

#include "kit/ui/view_controller.h"

#include <QDateTime>
#include <QImage>
#include <QString>

#include <filesystem>
#include <functional>
#include <optional>

class QPlainTextEdit;

namespace kit::ui {
class Button;
}

namespace kit::services {

enum class TweetResult { Done, Cancelled, Failed };

struct KeptTweet {
    std::filesystem::path picture; // "<name>.png"
    std::filesystem::path text;    // "<name>.txt"
};

// Writes picture and text into folder as "Note <yyyy-MM-dd HH-mm-ss>.png" and ".txt" of when,
// with " 2", " 3"... after the time while either name is in use. None, leaving no half pair
// behind, when either file could not be written.
std::optional<KeptTweet> keepTweet(const QImage& picture, const QString& text, const std::filesystem::path& folder,
                                   const QDateTime& when);

class TweetComposeViewController : public kit::ui::ViewController {
    Q_OBJECT
public:
    using Done = std::function<void(TweetResult result)>;

    // Whether a tweet can be kept now: the Documents folder is there (or can be made) and writable.
    static bool canSendTweet();

    // The sheet keeps its files in folder (the Documents folder when empty).
    TweetComposeViewController(QImage picture, QString initialText, Done done, std::filesystem::path folder = {},
                               QObject* parent = nullptr);
    ~TweetComposeViewController() override;

    QString text() const;
    void setText(const QString& text);
    const QImage& picture() const { return picture_; }
    // The files of the last send, if it succeeded.
    const std::optional<KeptTweet>& kept() const { return kept_; }

    // The sheet's two buttons.
    void send();
    void cancel();

protected:
    void loadView() override;

private:
    void finish(TweetResult result);

    QImage picture_;
    QString initialText_;
    Done done_;
    std::filesystem::path folder_;
    std::optional<KeptTweet> kept_;
    QPlainTextEdit* editor_ = nullptr;
    bool finished_ = false;
};

} // namespace kit::services

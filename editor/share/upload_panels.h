#pragma once
// The three upload panels of the share panel (Box, Dropbox, Google Docs): form sheets over the page
// editor in the form-sheet look (the style's background on brown, the red close button), each with
// its service's logo, the PDF icon and the name of the file that goes up ("<title>.pdf"), and
// 320 x 40 action buttons at x 120. Each panel is rebuilt every time it opens and shows what it is
// given; its buttons run the controller's actions. Every panel allows every interface orientation.

#include "kit/ui/view_controller.h"

#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QLineEdit;

namespace kit::ui {
class Button;
class Label;
class View;
} // namespace kit::ui

namespace editor {

class UploadPanel : public kit::ui::ViewController {
    Q_OBJECT
public:
    struct Look {
        QString logo;
        QRectF logoFrame;
        // Where the PDF icon and the file name go; none for a panel without them.
        std::optional<QPointF> iconOrigin;
        QRectF fileLabelFrame;
    };
    static constexpr double kButtonX = 120;
    static constexpr double kButtonWidth = 320;
    static constexpr double kButtonHeight = 40;

    // fileName: "<title>.pdf"; close: the close button (`closeModal`).
    UploadPanel(Look look, QString fileName, std::function<void()> close, QObject* parent = nullptr);
    ~UploadPanel() override;

    // The file name label (null for a panel without it).
    kit::ui::Label* fileLabel() const { return fileLabel_; }
    // The action button with that title key (null when the panel has none).
    kit::ui::Button* actionButton(const QString& titleKey) const;

protected:
    void loadView() override;
    // Adds the panel's own controls.
    virtual void addControls(kit::ui::View* root) = 0;
    kit::ui::Button* addActionButton(QWidget* root, double y, const QString& titleKey, std::function<void()> action);

private:
    Look look_;
    QString fileName_;
    std::function<void()> close_;
    kit::ui::Label* fileLabel_ = nullptr;
    std::vector<std::pair<QString, kit::ui::Button*>> buttons_;
};

// `BoxPopover`: Sync and Logout when signed in, else Login.
class BoxPopover final : public UploadPanel {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> close;  // `closeModal`
        std::function<void()> logout; // `logoutPressed`
        std::function<void()> sync;   // `uploadToBox`
        std::function<void()> login;  // `loginBox`
    };
    BoxPopover(QString fileName, bool signedIn, Actions actions, QObject* parent = nullptr);

protected:
    void addControls(kit::ui::View* root) override;

private:
    bool signedIn_;
    Actions actions_;
};

// `DropboxPopover`: upload and unlink when linked, else link.
class DropboxPopover final : public UploadPanel {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> close;  // `closeModal`
        std::function<void()> unlink; // `unlinkdropbox`
        std::function<void()> upload; // `uploaddropbox`
        std::function<void()> link;   // `linkdropbox`
    };
    DropboxPopover(QString fileName, bool linked, Actions actions, QObject* parent = nullptr);

protected:
    void addControls(kit::ui::View* root) override;

private:
    bool linked_;
    Actions actions_;
};

// `GooglePopover`: the account's name and password, the upload button and the "authenticating"
// label shown while the account is checked. Return in either field is the upload button.
class GooglePopover final : public UploadPanel {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> close;  // `closeModal`
        std::function<void()> upload; // `googleDocs2`
    };
    GooglePopover(QString fileName, Actions actions, QObject* parent = nullptr);

    QLineEdit* googleusername() const { return user_; }
    QLineEdit* googlepassword() const { return password_; }
    kit::ui::Button* googlelogin() const { return login_; }
    kit::ui::Label* googleAuthenticating() const { return authenticating_; }

protected:
    void addControls(kit::ui::View* root) override;

private:
    QLineEdit* makeField(QWidget* root, const QRectF& frame, const QString& placeholderKey);

    Actions actions_;
    QLineEdit* user_ = nullptr;
    QLineEdit* password_ = nullptr;
    kit::ui::Button* login_ = nullptr;
    kit::ui::Label* authenticating_ = nullptr;
};

} // namespace editor

#pragma once
// The platform's alert: a box with a title, a message and buttons in the middle of the window, over
// a dimmed backdrop that takes every click meant for the screens below. Buttons are numbered as the
// platform numbers them: the cancel button (when there is one) is 0, the other buttons follow from
// 1. A tap runs the handler with the button's index and then dismisses the alert. The keys go to
// the alert while it is shown, wherever they were (key_scope.h), and after it to the popover or
// sheet now in front, or back where they were: Escape taps the cancel button, Return the last
// button unless that one is marked destructive (then the cancel button). Alerts always lie above
// popovers and sheets.
//
// The box is built from direct children: an ImageView with the background picture, a Label for the
// title and one for the message, and a Button for each button. A look of its own (CustomAlertView)
// hides the picture and draws in paintEvent, restyling the labels in layoutSubviews.
//
// Alerts are made with new and shown; once dismissed they delete themselves.

#include "kit/ui/view.h"

#include <QPointer>
#include <QStringList>

#include <functional>
#include <vector>

namespace kit::ui {

class Button;
class ImageView;
class Label;

class AlertView : public View {
    Q_OBJECT
public:
    using Handler = std::function<void(int buttonIndex)>;
    static constexpr double kWidth = 284;

    AlertView(const QString& title, const QString& message, const QString& cancelButtonTitle,
              const QStringList& otherButtonTitles, Handler onButton = {});
    ~AlertView() override;

    QString title() const;
    QString message() const;
    int numberOfButtons() const { return int(buttonTitles_.size()); }
    QString buttonTitleAtIndex(int index) const;
    // 0 when there is a cancel button, else -1.
    int cancelButtonIndex() const { return hasCancel_ ? 0 : -1; }
    // A button that destroys something (a delete): Return never taps it.
    void setDestructiveButtonIndex(int index) { destructive_ = index; }
    // The button Return taps: the last one, or the cancel button when the last one is destructive
    // (-1: none).
    int defaultButtonIndex() const;

    // Shows the alert over the key window's screen (or over host when given).
    void show(QWidget* host = nullptr);
    bool isShown() const { return shown_; }
    // Removes the alert without running the handler.
    void dismissWithClickedButtonIndex(int index, bool animated);
    // What a tap on button index does: the handler, then the alert goes.
    void clickButton(int index);

    // The alerts shown now, oldest first.
    static std::vector<AlertView*> visibleAlerts();
    // Puts the shown alerts back above whatever was laid over the screens after them.
    static void raiseShownAlerts();

protected:
    void layoutSubviews() override;
    void keyPressEvent(QKeyEvent* event) override;

    ImageView* backgroundView() const { return background_; }

private:
    double preferredHeight() const;

    ImageView* background_ = nullptr;
    Label* titleLabel_ = nullptr;
    Label* messageLabel_ = nullptr;
    std::vector<Button*> buttons_;
    QStringList buttonTitles_;
    bool hasCancel_ = false;
    Handler handler_;
    View* backdrop_ = nullptr;
    bool shown_ = false;
    bool dismissed_ = false;
    int destructive_ = -1;
    QPointer<QWidget> previousFocus_;
};

} // namespace kit::ui

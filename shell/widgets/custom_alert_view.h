#pragma once
// The application's one alert. Title, message and buttons are given as string-table keys ("OK"
// stands as it is); the cancel button is index 0 and the others follow from 1. style picks the
// look: 1 error, 2 success, anything else (or none) plain. The handler gets the tapped button's
// index; the alert then goes away by itself.
//
//     auto* alert = new CustomAlertView("ImportAlert", "ImportAlertMessage", "ImportAlertNo",
//                                       {"ImportAlertYes"}, [](int index) { ... });
//     alert->setStyle(1);
//     alert->show();

#include "kit/ui/alert_view.h"
#include "shell/widgets/custom_alert_look.h"

#include <optional>

class CustomAlertView : public kit::ui::AlertView {
    Q_OBJECT
public:
    CustomAlertView(const QString& titleKey, const QString& messageKey, const QString& cancelButtonKey,
                    const QStringList& otherButtonKeys, Handler onButton = {});
    // A message that is shown as it stands (the user's own words), not looked up as a key.
    struct MessageText {
        QString text;
    };
    CustomAlertView(const QString& titleKey, const MessageText& message, const QString& cancelButtonKey,
                    const QStringList& otherButtonKeys, Handler onButton = {});

    std::optional<int> style() const { return style_; }
    void setStyle(std::optional<int> style);

    // The text shown for a key: its string-table text, or "OK" as it is.
    static QString buttonText(const QString& key);

protected:
    void layoutSubviews() override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<int> style_;
    CustomAlertBackground background_;
};

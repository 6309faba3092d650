#pragma once
// A button with a picture, a background picture and a title for each of its states, as the
// platform's custom button: a state without its own value uses the normal state's, drawn darker
// while pressed and faded while disabled. Background pictures made resizable (Image::resizable)
// stretch between their caps over the whole button. The action runs when a press ends inside.

#include "kit/ui/geometry.h"
#include "kit/ui/image.h"

#include <QAbstractButton>
#include <QFont>

#include <functional>
#include <map>

namespace kit::ui {

class Button : public QAbstractButton {
    Q_OBJECT
public:
    enum class State { Normal, Highlighted, Disabled, Selected };
    // Custom draws only what it is given; RoundedRect draws the platform's white rounded button
    // behind the title when no background picture is set.
    enum class Type { Custom, RoundedRect };

    explicit Button(QWidget* parent = nullptr);
    Button(Type type, const QRectF& frame, QWidget* parent = nullptr);

    Type type() const { return type_; }

    void setImage(const Image& image, State state = State::Normal);
    void setBackgroundImage(const Image& image, State state = State::Normal);
    void setTitle(const QString& title, State state = State::Normal);
    void setTitleColor(const QColor& color, State state = State::Normal);
    void setTitleFont(const QFont& font);
    QFont titleFont() const { return font_; }
    // Space kept free around the picture and title.
    void setContentEdgeInsets(const EdgeInsets& insets);
    // Qt::AlignHCenter (default), Qt::AlignLeft or Qt::AlignRight for the picture and title.
    void setContentHorizontalAlignment(Qt::Alignment alignment);

    // The value in effect for a state (falling back to Normal).
    Image image(State state) const;
    Image backgroundImage(State state) const;
    QString title(State state) const;
    QColor titleColor(State state) const;

    // The state the button shows now.
    State state() const;
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }

    // Runs action when a press ends inside (the platform's "touch up inside"). One action; a new one
    // replaces it.
    void setAction(std::function<void()> action);

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    template <typename T>
    static T lookup(const std::map<State, T>& values, State state, const T& fallback);

    Type type_ = Type::Custom;
    std::map<State, Image> images_;
    std::map<State, Image> backgrounds_;
    std::map<State, QString> titles_;
    std::map<State, QColor> titleColors_;
    QFont font_;
    EdgeInsets insets_;
    Qt::Alignment alignment_ = Qt::AlignHCenter;
    bool selected_ = false;
    std::function<void()> action_;
};

} // namespace kit::ui

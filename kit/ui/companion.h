#pragma once
// A view that keeps to another one: it lies in the same parent, just above or just below it, over
// its rectangle grown by a margin on each side, and is shown while that view is. It never takes
// clicks or the keys. Views draw what belongs to another view but lies outside it or over it
// this way (a shadow below, a fade's veil above), so that nothing a view shows relies on a graphics
// effect, which the scaled stage cannot draw.
//
// A companion goes with its view: deleted with it, and taken along when the view moves to
// another parent.

#include <QMargins>
#include <QPointer>
#include <QWidget>

namespace kit::ui::detail {

class Companion : public QWidget {
    Q_OBJECT
public:
    enum class Place { Above, Below };

    QWidget* target() const { return target_; }
    Place place() const { return place_; }
    // The margin by which the companion reaches past the view on each side.
    void setOutset(const QMargins& outset);
    QMargins outset() const { return outset_; }

    // The companion of view of that kind and place, or null.
    template <typename T>
    static T* of(const QWidget* view, Place place)
    {
        for (Companion* c : all(view))
            if (auto* found = dynamic_cast<T*>(c); found && c->place() == place)
                return found;
        return nullptr;
    }
    static QList<Companion*> all(const QWidget* view);
    // Whether w is a companion of view (of any kind).
    static bool isCompanionOf(const QWidget* w, const QWidget* view);

protected:
    Companion(QWidget* target, Place place, const QMargins& outset = {});
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Into the view's parent, over its rectangle, at its side in the stack, shown as it is.
    void follow();
    void restack();

    QPointer<QWidget> target_;
    Place place_;
    QMargins outset_;
};

} // namespace kit::ui::detail

#pragma once
// A picker of one or more side-by-side wheels ("components"), each a column of rows of which the
// one in the middle is the selected row. The data source tells how many components and rows there
// are, how wide each component is and gives each row's view; it is told when the user selects a
// row. Selecting in code (selectRow) reports nothing.
//
// The user selects by clicking a row, by turning the mouse wheel over a component (one row per
// notch) or by dragging a component and letting go (the row nearest the middle is taken).

#include "kit/ui/view.h"

#include <vector>

namespace ink {

class PickerViewDataSource {
public:
    virtual ~PickerViewDataSource() = default;
    virtual int numberOfComponentsInPickerView() = 0;
    virtual int numberOfRowsInComponent(int component) = 0;
    virtual double widthForComponent(int component) = 0;
    // The view of a row; reusing is the view the row had before a reload (null the first time), to
    // be returned updated or replaced. The picker takes the view returned.
    virtual QWidget* viewForRow(int row, int component, QWidget* reusing) = 0;
    virtual void didSelectRow(int row, int component) = 0;
};

class PickerView : public kit::ui::View {
    Q_OBJECT
public:
    static constexpr double kNaturalHeight = 216;
    static constexpr double kRowHeight = 32;
    static constexpr double kComponentGap = 5;
    static constexpr double kScrollSeconds = 0.3;

    explicit PickerView(QWidget* parent = nullptr);
    ~PickerView() override;

    // Not owned; must outlive the picker or be reset to null.
    void setDataSource(PickerViewDataSource* source) { source_ = source; }
    // Asks the data source again for everything and rebuilds the wheels; selections are kept where
    // the rows still exist.
    void reloadAllComponents();

    int numberOfComponents() const { return int(columns_.size()); }
    int numberOfRows(int component) const;
    // The selected row of a component: 0 until one is selected, -1 for a component without rows
    // or outside the picker.
    int selectedRowInComponent(int component) const;
    // Brings row to the middle; animated slides it there. Reports nothing.
    void selectRow(int row, int component, bool animated);
    // The view of a row, or null.
    QWidget* viewForRow(int row, int component) const;

    void setShowsSelectionIndicator(bool shows);
    bool showsSelectionIndicator() const { return indicator_; }

protected:
    void layoutSubviews() override;
    void paintEvent(QPaintEvent* event) override;

private:
    class Column;
    // A row the user chose in a column: selected (animated) and reported when it changed.
    void userSelected(int component, int row);

    PickerViewDataSource* source_ = nullptr;
    std::vector<Column*> columns_;
    kit::ui::View* indicatorView_; // the bar across the middle row, over the wheels
    bool indicator_ = false;
};

} // namespace ink

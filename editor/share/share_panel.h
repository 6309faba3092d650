#pragma once
// The share panel: the popover of the page editor in which the user picks a range of pages and a
// destination. Two sliders (start and end page, 1 to the page count) with their labels, an "all
// pages" button, and one button per destination; the tweet button only works when the tweet sheet
// can send, the print button only when there is a printer. The panel shows what the controller
// decides: every slider move and tap goes to its actions, and showRange() puts the range back.

#include "editor/share/share_rules.h"

#include "kit/ui/view_controller.h"

#include <functional>
#include <map>

namespace ink {
class Slider;
}
namespace kit::ui {
class Button;
class Label;
} // namespace kit::ui

namespace editor {

struct SharePanelActions {
    std::function<void(double value)> lowerChanged; // `updateSharePagesLower`
    std::function<void(double value)> upperChanged; // `updateSharePagesUpper`
    std::function<void()> allPages;                 // `selectAllPages`
    std::function<void()> mail;                     // `emailPDF`
    std::function<void()> openIn;                   // `openIn`
    std::function<void()> box;                      // `boxUpload`
    std::function<void()> dropbox;                  // `dropbox`
    std::function<void()> googleDocs;               // `googleDocs`
    std::function<void()> tweet;                    // `sendTweet`
    std::function<void()> documents;                // `exportPDF`
    std::function<void()> print;                    // `printPDF`
};

enum class ShareButton { AllPages, Mail, OpenIn, Box, Dropbox, GoogleDocs, Tweet, Documents, Print };

class SharePanelViewController : public kit::ui::ViewController {
    Q_OBJECT
public:
    SharePanelViewController(int pageCount, PageRange range, bool canTweet, bool canPrint, SharePanelActions actions,
                             QObject* parent = nullptr);
    ~SharePanelViewController() override;

    // Sets both sliders (sliding when animated) and rewrites both labels with the whole pages.
    void showRange(const PageRange& range, bool animated);
    // Holds (false) or frees the range and every destination while an export is under way; the
    // tweet and print buttons stay off where they cannot be used at all.
    void setActionsEnabled(bool enabled);

    // The panel's controls (null before the view is loaded).
    ink::Slider* lowerSlider() const { return lowerSlider_; }
    ink::Slider* upperSlider() const { return upperSlider_; }
    kit::ui::Label* lowerPage() const { return lowerPage_; }
    kit::ui::Label* upperPage() const { return upperPage_; }
    kit::ui::Button* button(ShareButton which) const;

protected:
    void loadView() override;

private:
    ink::Slider* makeSlider(QWidget* root, const QRectF& frame);
    kit::ui::Button* addButton(QWidget* root, ShareButton which, const QRectF& frame, const QString& picture,
                               const QString& titleKey, const std::function<void()>& action);

    int pageCount_;
    PageRange range_;
    bool canTweet_;
    bool canPrint_;
    bool actionsEnabled_ = true;
    SharePanelActions actions_;
    ink::Slider* lowerSlider_ = nullptr;
    ink::Slider* upperSlider_ = nullptr;
    kit::ui::Label* lowerPage_ = nullptr;
    kit::ui::Label* upperPage_ = nullptr;
    std::map<ShareButton, kit::ui::Button*> buttons_;
};

} // namespace editor

/*
 * Computes one Box per control for a client size and DPI, without touching any window. Rows keeps
 * a running y and places boxes into Layout at index id - kFolderLabel, scaling each 96-DPI size by
 * dpi/96. LayOut first works out how much height the fixed rows take (FixedHeight), then splits
 * what is left between the verdict, the weapon list and the preview, each kept at or above its
 * least height. It then walks the rows top to bottom. A hidden row's controls are never placed, so
 * their boxes stay all zero.
 */
#include "ostrelle/setup_window/layout.h"

#include <algorithm>
#include <cstddef>

namespace ostrelle::tool::setup_window {
namespace {

// Sizes at 96 DPI.
constexpr int kMargin = 10;
constexpr int kGap = 6;
constexpr int kRow = 24;       // a button, an edit box, a combo box
constexpr int kLabel = 20;     // a line of text
constexpr int kTwoLines = 36;  // text that may wrap once
constexpr int kButton = 100;
constexpr int kActionButton = 190;  // room for "Uninstall as administrator..."
constexpr int kFolderLabelWidth = 90;
constexpr int kPasteLabelWidth = 150;
constexpr int kWeaponsLabelWidth = 190;
constexpr int kFilterLabelWidth = 44;
constexpr int kFilterWidth = 180;
constexpr int kEnabledWidth = 170;
constexpr int kComboDropped = 200;  // a combo box's height holds its open list
constexpr int kLeastVerdict = 48;
constexpr int kLeastList = 72;
constexpr int kLeastPreview = 48;
constexpr int kPreferredWidth = 880;
constexpr int kPreferredHeight = 760;
constexpr int kSmallestWidth = 640;

// Lays rows out downwards, scaling each size once.
class Rows {
  public:
    // The first row starts one scaled margin below the top.
    Rows(Layout& layout, int width, int dpi) : layout_(layout), width_(width), dpi_(dpi) {
        y_ = Scale(kMargin);
    }

    // Integer scaling that rounds down: at 120 DPI, 24 becomes 30 and 6 becomes 7.
    int Scale(int size) const { return size * dpi_ / 96; }
    int Left() const { return Scale(kMargin); }
    int Right() const { return width_ - Scale(kMargin); }
    int Y() const { return y_; }

    void Place(ControlId id, int x, int width, int height) {
        // The array index is the control's offset from kFolderLabel, which matches Layout::Of. A
        // negative width, which a narrow window can produce, is clamped to 0. The height is not
        // clamped.
        layout_.boxes[static_cast<std::size_t>(id - kFolderLabel)] = {x, y_, std::max(width, 0),
                                                                      height};
    }
    // Ends a row of the given height, scaled already.
    void Next(int height) { y_ += height + Scale(kGap); }

  private:
    Layout& layout_;
    int width_;
    int dpi_;
    int y_ = 0;
};

// A label, a control that takes the width left, and a button at the right.
void LabelledRow(Rows& rows, ControlId label, int labelWidth, ControlId control, ControlId button,
                 int controlHeight) {
    // At 96 DPI and width 880, the button sits at x 770 and the control starts at 106 with width
    // 658. The combo box is given kComboDropped as its height, but Next advances only one row.
    const int row = rows.Scale(kRow);
    const int gap = rows.Scale(kGap);
    const int buttonX = rows.Right() - rows.Scale(kButton);
    const int controlX = rows.Left() + rows.Scale(labelWidth) + gap;
    rows.Place(label, rows.Left(), rows.Scale(labelWidth), row);
    rows.Place(control, controlX, buttonX - gap - controlX, controlHeight);
    rows.Place(button, buttonX, rows.Scale(kButton), row);
    rows.Next(row);
}

void StateRows(Rows& rows, Row message) {
    const int row = rows.Scale(kRow);
    const int gap = rows.Scale(kGap);
    // At 96 DPI and width 880: Uninstall at x 680, Install at 484, and the module state text is
    // 468 wide.
    const int action = rows.Scale(kActionButton);
    const int uninstallX = rows.Right() - action;
    const int installX = uninstallX - gap - action;
    rows.Place(kModuleState, rows.Left(), installX - gap - rows.Left(), rows.Scale(kTwoLines));
    rows.Place(kInstall, installX, action, row);
    rows.Place(kUninstall, uninstallX, action, row);
    rows.Next(rows.Scale(kTwoLines));
    if (message == Row::Shown) {
        rows.Place(kInstallMessage, rows.Left(), rows.Right() - rows.Left(), rows.Scale(kTwoLines));
        rows.Next(rows.Scale(kTwoLines));
    }
}

void WeaponsHeader(Rows& rows) {
    const int row = rows.Scale(kRow);
    const int gap = rows.Scale(kGap);
    // Laid out from the right edge leftwards. At width 880: switch at 700, filter at 514, filter
    // label at 464. The weapons label takes min(190, 448), and shrinks toward 0 as the window
    // narrows.
    const int enabledX = rows.Right() - rows.Scale(kEnabledWidth);
    const int filterX = enabledX - gap - rows.Scale(kFilterWidth);
    const int filterLabelX = filterX - gap - rows.Scale(kFilterLabelWidth);
    rows.Place(kWeaponsLabel, rows.Left(),
               std::min(rows.Scale(kWeaponsLabelWidth), filterLabelX - gap - rows.Left()), row);
    rows.Place(kFilterLabel, filterLabelX, rows.Scale(kFilterLabelWidth), row);
    rows.Place(kFilter, filterX, rows.Scale(kFilterWidth), row);
    rows.Place(kEnabled, enabledX, rows.Scale(kEnabledWidth), row);
    rows.Next(row);
}

// The height of everything but the verdict, the list and the preview, at 96
// DPI.
int FixedHeight(ShownRows shown) {
    // This sum follows LayOut's rows in order. At 96 DPI it is 258, plus 42 for the message row
    // and 30 for the paste row.
    int rows = kMargin + (kRow + kGap) + (kTwoLines + kGap) + (kRow + kGap) + kGap + (kRow + kGap) +
               kGap + (kLabel + kGap) + kGap + (kTwoLines + kGap) + kLabel + kMargin;
    if (shown.message == Row::Shown) {
        rows += kTwoLines + kGap;
    }
    if (shown.paste == Row::Shown) {
        rows += kRow + kGap;
    }
    return rows;
}

}  // namespace

Box PreferredClient(int dpi) {
    return {0, 0, kPreferredWidth * dpi / 96, kPreferredHeight * dpi / 96};
}

Box SmallestClient(int dpi) {
    // Both optional rows count as shown. The height is 330 + 48 + 72 + 48 = 498, so the smallest
    // client is 640x498 at 96 DPI and 960x747 at 144 DPI.
    const int height =
        FixedHeight({Row::Shown, Row::Shown}) + kLeastVerdict + kLeastList + kLeastPreview;
    return {0, 0, kSmallestWidth * dpi / 96, height * dpi / 96};
}

Layout LayOut(int clientWidth, int clientHeight, int dpi, ShownRows shown) {
    Layout layout;
    Rows rows(layout, clientWidth, dpi);
    const int row = rows.Scale(kRow);
    // The verdict a third of what is left, the preview a fifth, the list the
    // rest: it is the part players scroll most.
    const int flexible = std::max(clientHeight - rows.Scale(FixedHeight(shown)),
                                  rows.Scale(kLeastVerdict + kLeastList + kLeastPreview));
    const int verdictHeight = std::max(flexible / 3, rows.Scale(kLeastVerdict));
    const int previewHeight = std::max(flexible / 5, rows.Scale(kLeastPreview));
    // At 96 DPI, height 760, both rows hidden: flexible is 502, so the verdict gets 167, the
    // preview 100 and the list 235.
    const int listHeight =
        std::max(flexible - verdictHeight - previewHeight, rows.Scale(kLeastList));

    // The combo's tall box is the height of its dropped list; the row itself still advances one
    // kRow.
    LabelledRow(rows, kFolderLabel, kFolderLabelWidth, kFolder, kBrowse, rows.Scale(kComboDropped));
    StateRows(rows, shown.message);

    rows.Place(kVerdictLabel, rows.Left(), rows.Right() - rows.Scale(kButton) - rows.Left(), row);
    rows.Place(kRefresh, rows.Right() - rows.Scale(kButton), rows.Scale(kButton), row);
    rows.Next(row);
    rows.Place(kVerdict, rows.Left(), rows.Right() - rows.Left(), verdictHeight);
    rows.Next(verdictHeight);
    if (shown.paste == Row::Shown) {
        LabelledRow(rows, kPasteLabel, kPasteLabelWidth, kPaste, kCopy, row);
    }

    WeaponsHeader(rows);
    rows.Place(kWeaponList, rows.Left(), rows.Right() - rows.Left(), listHeight);
    rows.Next(listHeight);
    rows.Place(kPreviewLabel, rows.Left(), rows.Right() - rows.Left(), rows.Scale(kLabel));
    rows.Next(rows.Scale(kLabel));
    rows.Place(kPreview, rows.Left(), rows.Right() - rows.Left(), previewHeight);
    rows.Next(previewHeight);

    // The save message shares its row with Save and may wrap onto two lines, so this row advances
    // by kTwoLines.
    const int saveX = rows.Right() - rows.Scale(kButton);
    rows.Place(kSaveMessage, rows.Left(), saveX - rows.Scale(kGap) - rows.Left(),
               rows.Scale(kTwoLines));
    rows.Place(kSave, saveX, rows.Scale(kButton), row);
    rows.Next(rows.Scale(kTwoLines));
    // The busy line is last, and nothing follows it, so there is no Next.
    rows.Place(kBusy, rows.Left(), rows.Right() - rows.Left(), rows.Scale(kLabel));
    return layout;
}

}  // namespace ostrelle::tool::setup_window

// The window's layout at 100 %, 150 % and 200 %: at the size it opens with,
// and at the least it may shrink to, every shown control lies inside the
// window and apart from every other.
#include "ostrelle/setup_window/layout.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ostrelle::tool::setup_window::Box;
using ostrelle::tool::setup_window::ControlId;
using ostrelle::tool::setup_window::kControlCount;
using ostrelle::tool::setup_window::kCopy;
using ostrelle::tool::setup_window::kFolder;
using ostrelle::tool::setup_window::kFolderLabel;
using ostrelle::tool::setup_window::kInstallMessage;
using ostrelle::tool::setup_window::kPaste;
using ostrelle::tool::setup_window::kPasteLabel;
using ostrelle::tool::setup_window::LayOut;
using ostrelle::tool::setup_window::PreferredClient;
using ostrelle::tool::setup_window::Row;
using ostrelle::tool::setup_window::ShownRows;
using ostrelle::tool::setup_window::SmallestClient;

// LayOut gives a hidden control a box of zero width and height.
bool Empty(const Box& box) {
    return box.width == 0 && box.height == 0;
}

// Boxes are half-open: two boxes that only share an edge, where a.x + a.width == b.x, do not
// overlap.
bool Overlap(const Box& a, const Box& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

// dpi is 96 at 100 %, 144 at 150 % and 192 at 200 %. smallest picks SmallestClient instead of
// PreferredClient.
struct LayoutCase {
    int dpi;
    ShownRows shown;
    bool smallest;
};

// Whether the control stands in a row that is hidden.
bool InHiddenRow(int id, ShownRows shown) {
    // The install message sits alone in its row, while the paste label, the paste box and Copy
    // share the paste row.
    if (id == kInstallMessage) {
        return shown.message == Row::Hidden;
    }
    return (id == kPasteLabel || id == kPaste || id == kCopy) && shown.paste == Row::Hidden;
}

class SetupLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(SetupLayout, EveryControlFitsAndNoneCoversAnother) {
    const LayoutCase& c = GetParam();
    const Box client = c.smallest ? SmallestClient(c.dpi) : PreferredClient(c.dpi);
    const auto layout = LayOut(client.width, client.height, c.dpi, c.shown);
    // boxes is indexed from 0, but control ids start at kFolderLabel, so each control's id is at +
    // kFolderLabel.
    for (int at = 0; at < kControlCount; ++at) {
        Box box = layout.boxes[static_cast<std::size_t>(at)];
        // A control in a hidden row must be empty, and every other control must have a box.
        EXPECT_EQ(Empty(box), InHiddenRow(at + kFolderLabel, c.shown))
            << "control " << at + kFolderLabel;
        if (Empty(box)) {
            continue;
        }
        // A combo box's height holds its dropped list, which may cover others.
        if (at + kFolderLabel == kFolder) {
            // This is the closed height of 24 pixels at 96 dpi, scaled: 36 at 144 and 48 at 192,
            // with the integer division applied after the product.
            box.height = 24 * c.dpi / 96;
        }
        EXPECT_GT(box.width, 0) << at + kFolderLabel;
        EXPECT_GE(box.x, 0) << at + kFolderLabel;
        EXPECT_GE(box.y, 0) << at + kFolderLabel;
        EXPECT_LE(box.x + box.width, client.width) << at + kFolderLabel;
        EXPECT_LE(box.y + box.height, client.height) << at + kFolderLabel;
        // Each pair is checked once, and empty boxes are skipped on both sides.
        for (int other = at + 1; other < kControlCount; ++other) {
            Box next = layout.boxes[static_cast<std::size_t>(other)];
            if (other + kFolderLabel == kFolder) {
                next.height = 24 * c.dpi / 96;
            }
            EXPECT_FALSE(!Empty(next) && Overlap(box, next))
                << "controls " << at + kFolderLabel << " and " << other + kFolderLabel;
        }
    }
}

constexpr ShownRows kNone{Row::Hidden, Row::Hidden};
constexpr ShownRows kBoth{Row::Shown, Row::Shown};
constexpr ShownRows kMessage{Row::Shown, Row::Hidden};

// Each scale is tried once at its preferred size and once at its smallest. The smallest sizes are
// paired with shown rows, which need the most room.
INSTANTIATE_TEST_SUITE_P(Scales, SetupLayout,
                         testing::Values(LayoutCase{96, kNone, false}, LayoutCase{96, kBoth, true},
                                         LayoutCase{144, kBoth, false},
                                         LayoutCase{144, kMessage, true},
                                         LayoutCase{192, kNone, false},
                                         LayoutCase{192, kBoth, true}),
                         [](const auto& info) {
                             const ShownRows shown = info.param.shown;
                             // For example, 144 dpi with only the message row shown at the
                             // smallest size gives "144WithMessageSmallest".
                             return std::to_string(info.param.dpi) +
                                    (shown.message == Row::Shown ? "WithMessage" : "") +
                                    (shown.paste == Row::Shown ? "WithPaste" : "") +
                                    (info.param.smallest ? "Smallest" : "Preferred");
                         });

}  // namespace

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
using ostrelle::tool::setup_window::kFolder;
using ostrelle::tool::setup_window::kFolderLabel;
using ostrelle::tool::setup_window::LayOut;
using ostrelle::tool::setup_window::PasteRow;
using ostrelle::tool::setup_window::PreferredClient;
using ostrelle::tool::setup_window::SmallestClient;

bool Empty(const Box& box) {
    return box.width == 0 && box.height == 0;
}

bool Overlap(const Box& a, const Box& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

struct LayoutCase {
    int dpi;
    PasteRow paste;
    bool smallest;
};

class SetupLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(SetupLayout, EveryControlFitsAndNoneCoversAnother) {
    const LayoutCase& c = GetParam();
    const Box client = c.smallest ? SmallestClient(c.dpi) : PreferredClient(c.dpi);
    const auto layout = LayOut(client.width, client.height, c.dpi, c.paste);
    for (int at = 0; at < kControlCount; ++at) {
        Box box = layout.boxes[static_cast<std::size_t>(at)];
        if (Empty(box)) {
            EXPECT_EQ(c.paste, PasteRow::Hidden) << "control " << at + kFolderLabel;
            continue;
        }
        // A combo box's height holds its dropped list, which may cover others.
        if (at + kFolderLabel == kFolder) {
            box.height = 24 * c.dpi / 96;
        }
        EXPECT_GT(box.width, 0) << at + kFolderLabel;
        EXPECT_GE(box.x, 0) << at + kFolderLabel;
        EXPECT_GE(box.y, 0) << at + kFolderLabel;
        EXPECT_LE(box.x + box.width, client.width) << at + kFolderLabel;
        EXPECT_LE(box.y + box.height, client.height) << at + kFolderLabel;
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

INSTANTIATE_TEST_SUITE_P(Scales, SetupLayout,
                         testing::Values(LayoutCase{96, PasteRow::Hidden, false},
                                         LayoutCase{96, PasteRow::Shown, true},
                                         LayoutCase{144, PasteRow::Shown, false},
                                         LayoutCase{144, PasteRow::Hidden, true},
                                         LayoutCase{192, PasteRow::Shown, false},
                                         LayoutCase{192, PasteRow::Shown, true}),
                         [](const auto& info) {
                             return std::to_string(info.param.dpi) +
                                    (info.param.paste == PasteRow::Shown ? "WithPaste" : "") +
                                    (info.param.smallest ? "Smallest" : "Preferred");
                         });

}  // namespace

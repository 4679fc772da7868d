// Where the window's controls sit for a client area and a DPI: one column,
// top to bottom, in sizes made for 96 DPI and scaled, with the doctor's
// verdict, the weapon list and the save's preview sharing whatever height is
// left.
#pragma once

#include <array>

#include "ostrelle/setup_window/control_ids.h"

namespace ostrelle::tool::setup_window {

struct Box {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Rows that take room only while they have something to show: what Install
// or Uninstall did, and a line to paste.
enum class Row : unsigned char { Hidden, Shown };

struct ShownRows {
    Row message = Row::Hidden;
    Row paste = Row::Hidden;
};

inline constexpr int kControlCount = kBusy - kFolderLabel + 1;

struct Layout {
    std::array<Box, kControlCount> boxes;

    const Box& Of(ControlId id) const { return boxes[static_cast<std::size_t>(id - kFolderLabel)]; }
};

// The client area the window opens with, and the least it may shrink to, at
// dpi.
Box PreferredClient(int dpi);
Box SmallestClient(int dpi);

// The controls of a hidden row get an empty box.
Layout LayOut(int clientWidth, int clientHeight, int dpi, ShownRows shown);

}  // namespace ostrelle::tool::setup_window

#pragma once
// Where the manual viewer's text stands on the screen: its text box fills
// the client area (rows 3-23, columns 1-78); inside the box's border come
// 18 rows of 75 columns of text. The viewer's own bottom border is row 24.
namespace viewer_cells {

constexpr int kFirstTextRow = 4;
constexpr int kTextColumn = 2;
constexpr int kTextRows = 18;
constexpr int kTextColumns = 75;
constexpr int kBottomBorder = 24;

}  // namespace viewer_cells

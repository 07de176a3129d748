#pragma once
// Cells of a text box picked out in the highlight colours, such as the
// matches of a search: asked for each row the box shows.
#include <cstddef>
#include <utility>
#include <vector>

namespace toolkit {

class TextMarks {
public:
    virtual ~TextMarks() = default;
    // The columns of line `line` within [from, from + columns) to pick out,
    // as [begin, end) spans in order.
    virtual void marks(size_t line, size_t from, size_t columns, std::vector<std::pair<size_t, size_t>>& spans) const = 0;
};

}  // namespace toolkit

#pragma once
// Where F1 opens the manual: the section on each form, found by its
// heading line, so a manual edited elsewhere still leads to the right place.
#include <cstddef>
#include <string_view>

#include "core/text/text_lines.h"
#include "forms/form_ids.h"

namespace forms {

// The heading of the manual's section on `form`, or "".
std::string_view sectionHeading(FormId form);

// The first line of the manual that heads the section: after any blanks
// and a section number ("4." or "10"), `heading` as it is written, then a
// blank or the line's end. 0, the top, when no line does.
size_t sectionLine(const core::TextLines& manual, std::string_view heading);

}  // namespace forms

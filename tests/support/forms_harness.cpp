#include "support/forms_harness.h"

namespace testing_support {

FormsHarness& FormsHarness::clickControl(const std::string& form, const std::string& control, int index) {
    toolkit::Form& f = tk.form(form);
    toolkit::Rect r = f.controlRect(f.control(control, index));
    click(r.top + r.height / 2, r.left + r.width / 2);
    return *this;
}

}  // namespace testing_support

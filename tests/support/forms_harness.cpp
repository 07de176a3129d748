/*
 * Shows a form with memory and data file holding the same vehicle, and clicks controls found by
 * name.
 */
#include "support/forms_harness.h"

#include "core/vehicles/data_file.h"

namespace testing_support {

void FormsHarness::showWith(FormId form, const std::string& file, const core::VehicleRecord& vehicle) {
    state.dataFile = file;
    state.vehicle = vehicle;
    writeFile(file, core::recordLine(vehicle));
    state.dataFileStamp = core::stampOf(file);  // as if pxm had read it
    tk.show(form);
}

FormsHarness& FormsHarness::clickControl(FormId form, const std::string& control, int index) {
    toolkit::Form& f = tk.form(form);
    toolkit::Rect r = f.controlRect(f.control(control, index));
    // Integer division: a height of 1 adds 0, so the click stays on the control's only row.
    click(r.top + r.height / 2, r.left + r.width / 2);
    return *this;
}

}  // namespace testing_support

// Placeholder until the form lands.
#include "forms/forms.h"

namespace forms {

ui::FormDefinition calcForm(Env&) {
    ui::FormLayout layout;
    layout.name = "frmCalc";
    layout.caption = "Calculator";
    layout.top = 3;
    layout.left = 10;
    layout.height = 10;
    layout.width = 40;
    return {layout, {}};
}

}  // namespace forms

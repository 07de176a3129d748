// Placeholder until the form lands.
#include "forms/forms.h"

namespace forms {

ui::FormDefinition pxm2Form(Env&) {
    ui::FormLayout layout;
    layout.name = "Pxm2";
    layout.caption = "Expenses";
    layout.top = 3;
    layout.left = 10;
    layout.height = 10;
    layout.width = 40;
    return {layout, {}};
}

}  // namespace forms

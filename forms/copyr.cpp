// Placeholder until the form lands.
#include "forms/forms.h"

namespace forms {

ui::FormDefinition copyrForm(Env&) {
    ui::FormLayout layout;
    layout.name = "Copyr";
    layout.caption = "";
    layout.top = 3;
    layout.left = 10;
    layout.height = 10;
    layout.width = 40;
    return {layout, {}};
}

}  // namespace forms

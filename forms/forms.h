#pragma once
// One definition function per form module: its layout and its handlers.
#include "forms/env.h"

namespace forms {

ui::FormDefinition pxm1Form(Env& env);      // main menu
ui::FormDefinition pxm2Form(Env& env);      // expenses
ui::FormDefinition pxm3Form(Env& env);      // mileage calculator
ui::FormDefinition pxm4Form(Env& env);      // statistics
ui::FormDefinition pxm5Form(Env& env);      // file manager
ui::FormDefinition calcForm(Env& env);      // frmCalc
ui::FormDefinition docsForm(Env& env);      // manual viewer
ui::FormDefinition aboutpxmForm(Env& env);  // About box
ui::FormDefinition copyrForm(Env& env);     // banner

}  // namespace forms

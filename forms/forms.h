#pragma once
// One definition function per form module: its layout and its handlers.
#include "forms/env.h"

namespace forms {

toolkit::FormDefinition pxm1Form(Env& env);      // main menu
toolkit::FormDefinition pxm2Form(Env& env);      // expenses
toolkit::FormDefinition pxm3Form(Env& env);      // mileage calculator
toolkit::FormDefinition pxm4Form(Env& env);      // statistics
toolkit::FormDefinition pxm5Form(Env& env);      // file manager
toolkit::FormDefinition calcForm(Env& env);      // frmCalc
toolkit::FormDefinition docsForm(Env& env);      // manual viewer
toolkit::FormDefinition aboutpxmForm(Env& env);  // About box
toolkit::FormDefinition copyrForm(Env& env);     // banner
toolkit::FormDefinition closedYearForm(Env& env);  // the closed year told below the main menu

}  // namespace forms

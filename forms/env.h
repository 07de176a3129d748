#pragma once
// What every form's handlers work with: the program state, the toolkit, and
// the services of the platform layer. Forms meet only through these.
#include <functional>

#include "core/numbers/numbers.h"
#include "core/vehicles/state.h"
#include "printing/printer.h"
#include "toolkit/desktop.h"
#include "toolkit/input.h"

namespace forms {

struct Date {
    int year = 0;
    int month = 0;  // 1..12
    int day = 0;    // 1..31
};

struct Env {
    core::ProgramState& state;
    toolkit::Desktop& tk;
    toolkit::Bell& bell;
    printing::Printer& printer;
    core::Separators separators;
    std::function<Date()> today;
};

// Registers every form of the program with the toolkit by name.
void registerForms(Env& env);

// The system date.
Date systemDate();

}  // namespace forms

#pragma once
// The country settings: the decimal and thousands separators of the user's
// numeric locale. The one place in the program that asks the system.
#include "core/numbers/numbers.h"

namespace core {

// Reads LC_NUMERIC as set through LC_ALL / LC_NUMERIC / LANG; comma and
// point where the locale gives none.
core::Separators systemSeparators();

}  // namespace core

#pragma once
// A form's handle. The toolkit only stores and compares it; the program
// completes the type with its own forms' names (an enum class of the same
// name and underlying type), so a form is named in code, and a wrong name
// fails the build. A box the toolkit makes itself has the handle 0.
namespace toolkit {

enum class FormId : int;

}  // namespace toolkit

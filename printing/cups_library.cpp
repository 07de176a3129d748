/*
 * Loads libcups at run time: get() calls open() once and keeps its result, and open() hands out
 * the table of function pointers only when resolve() has found every one.
 */
#include "printing/cups_library.h"

#include <dlfcn.h>

namespace printing {

namespace {

template <class Function>
bool resolve(void* handle, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(handle, name));
    return function != nullptr;
}

}  // namespace

const CupsLibrary* CupsLibrary::get() {
    static const std::unique_ptr<const CupsLibrary> library = open("libcups.so.2");
    return library.get();
}

std::unique_ptr<const CupsLibrary> CupsLibrary::open(const char* soname) {
    void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle) return nullptr;
    auto library = std::make_unique<CupsLibrary>();
    bool whole = true;
// resolve() stands left of &&, so each name is looked up even after one has failed.
#define PXM_CUPS_RESOLVE(name) whole = resolve(handle, #name, library->name) && whole;
    PXM_CUPS_FUNCTIONS(PXM_CUPS_RESOLVE)
#undef PXM_CUPS_RESOLVE
    if (!whole) {
        dlclose(handle);
        return nullptr;
    }
    return library;
}

}  // namespace printing

/*
 * Wraps the dynamic loader, turning its failures into a null result and a text.
 */
#include "platform/loadable_module.h"

#include <dlfcn.h>

namespace platform {

namespace {

std::string loaderError() {
    // Reading the error also clears it, so it is fetched once and kept.
    const char* text = dlerror();
    return text ? text : "the loader gives no reason";
}

}  // namespace

LoadedModule openModule(const std::string& path, std::string& error) {
    // Drops any older error, so the text read below belongs to this dlopen.
    dlerror();
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) error = loaderError();
    return module;
}

void* moduleSymbol(LoadedModule module, const char* name, std::string& error) {
    dlerror();
    void* address = dlsym(module, name);
    if (!address) error = loaderError();
    return address;
}

void closeModule(LoadedModule module) { dlclose(module); }

}  // namespace platform

#pragma once

#include <string>

namespace platform {

// A shared object opened while the game runs, for code whose libraries only some runs need: opening it
// loads them, and a start that never opens it never pays for them. One that the game uses stays open until
// the process ends.
using LoadedModule = void*;

// Opens the module at path, every symbol bound at once so that a missing one fails here and not later.
// Null with the loader's reason in error (a library it needs that is missing names that library).
LoadedModule openModule(const std::string& path, std::string& error);

// The address of the module's exported name; null with the reason in error when it has none.
void* moduleSymbol(LoadedModule module, const char* name, std::string& error);

// For a module opened and then found to be of no use.
void closeModule(LoadedModule module);

}  // namespace platform

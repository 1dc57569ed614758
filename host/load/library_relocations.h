#pragma once
// The system loader applies a native module's relocations before any check of
// ours could run, and trusts them: a relocation that writes outside the image
// crashes it inside the host. So the host refuses the file before it is loaded
// unless every relocation is of a kind a gauge module uses, writes a pointer
// word inside the module's writable segments and names a symbol that exists,
// and every address it makes lies inside the image.
#include "host/inspect/elf_file.h"

// Throws ModuleError naming the file and the relocation at fault.
void check_library_relocations(const ElfFile& elf, const std::string& path);

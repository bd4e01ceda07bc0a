// SprStore::Read on any bytes. A file is either refused with CFileException, leaving the store
// as it was, or read into a store that writes back and reads again as the same set.

#include "FuzzInput.h"

#include "document/SprStore.h"
#include "platform/File.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = writeInputFile("input.spr", data, size);
    SprStore store;
    try {
        store.Read(path);
    } catch (const CFileException&) {
        if (!(store == SprStore{})) {
            std::fputs("a refused read changed the store\n", stderr);
            std::abort();
        }
        return 0;
    }
    const std::string& copy = scratchPath("copy.spr");
    store.Write(copy);
    SprStore again;
    again.Read(copy);
    if (!(again == store)) {
        std::fputs("a set read from the file does not read back as written\n", stderr);
        std::abort();
    }
    return 0;
}

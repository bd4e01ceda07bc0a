// SprStore::Parse on any bytes. They are either refused with CFileException, leaving the store
// as it was, or parsed into a store that writes a file which reads back as the same set.

#include "FuzzInput.h"

#include "document/SprStore.h"
#include "platform/File.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SprStore store;
    try {
        store.Parse({data, size}, "input.spr");
    } catch (const CFileException&) {
        if (!(store == SprStore{})) {
            std::fputs("a refused parse changed the store\n", stderr);
            std::abort();
        }
        return 0;
    }
    const std::string& copy = scratchPath("copy.spr");
    store.Write(copy);
    SprStore again;
    again.Read(copy);
    if (!(again == store)) {
        std::fputs("a set parsed from the bytes does not read back as written\n", stderr);
        std::abort();
    }
    return 0;
}

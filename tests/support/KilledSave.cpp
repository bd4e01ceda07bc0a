/*
 * Forks a child that saves with a fault set to kill it, while the parent waits and reports how it
 * ended.
 */
#include "KilledSave.h"

#include "platform/File.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

bool killSaveAt(const std::string& path, const std::vector<std::uint8_t>& bytes, int killAtWrite,
                bool namedTemporaries) {
    const pid_t child = ::fork();
    if (child == 0) {
        // Set after the fork, so the parent's own saves are unaffected.
        setFileFaults({.failWriteNumber = killAtWrite,
                       .killAtFailure = true,
                       .noUnnamedTemporary = namedTemporaries});
        try {
            CMirrorFile file(path);
            file.Write(bytes.data(), bytes.size());
            file.Close();
        } catch (...) {
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child that outlives its save exits with 0, giving false.
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

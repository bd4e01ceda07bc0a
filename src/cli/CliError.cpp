#include "cli/CliError.h"

#include "platform/File.h"

#include <cstdio>
#include <new>

namespace {

const char* causeText(CFileException::Cause cause) {
    switch (cause) {
    case CFileException::fileNotFound:
        return "no such file";
    case CFileException::badPath:
        return "not a usable path";
    case CFileException::accessDenied:
        return "permission denied";
    case CFileException::invalidFile:
        return "not a valid file of its kind";
    case CFileException::diskFull:
        return "the disk is full";
    case CFileException::endOfFile:
        return "the file ends too early";
    case CFileException::hardIO:
        return "input/output error";
    case CFileException::folderNotFound:
        return "the folder does not exist";
    case CFileException::cannotWrite:
        return "no file can be written there";
    case CFileException::notRegularFile:
        return "not a regular file";
    case CFileException::readOnly:
        return "read-only file";
    case CFileException::readOnlyFileSystem:
        return "read-only file system";
    case CFileException::alreadyExists:
        return "already exists";
    case CFileException::outOfMemory:
        return "out of memory";
    case CFileException::none:
    case CFileException::genericException:
        break;
    }
    return "cannot be read or written";
}

} // namespace

std::string describeFileError(const CFileException& error) {
    std::string text = error.m_strFileName + ": " + causeText(error.m_cause);
    if (!error.m_strDetail.empty())
        text += " (" + error.m_strDetail + ")";
    return text;
}

ExitStatus reportFailure(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const CliError& error) {
        std::fprintf(stderr, "vomra-spr: %s\n", error.what());
        return error.status();
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "vomra-spr: not enough memory\n");
        return ExitStatus::outOfMemory;
    }
}
